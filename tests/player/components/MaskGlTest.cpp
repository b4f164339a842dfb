// A masked picture drawn by the real GL backend on the headless context: the picture shows only
// inside its mask's window.
#include <gtest/gtest.h>

#include "engine/image/Image.h"
#include "engine/render/RenderSystem.h"
#include "tests/player/components/ComponentTestSupport.h"
#include "testing/support/HeadlessGlTest.h"

namespace {

using namespace component_test;

constexpr int kWidth = 128;
constexpr int kHeight = 72;

class MaskGlTest : public pbtest::HeadlessGlTest<kWidth, kHeight, ComponentFixture> {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Screen::SetSize(kWidth, kHeight);
    }
    // Frame pixel of a world point on the page (camera at zoom 1: 29 units over the frame height).
    static engine::Rgba8 ColourAt(const engine::Image& frame, float x, float y) {
        const float perUnit = kHeight / 29.0f;
        return frame.GetPixel(static_cast<int>(kWidth / 2.0f + x * perUnit), static_cast<int>(kHeight / 2.0f + y * perUnit));
    }
};

TEST_F(MaskGlTest, AMaskedPictureShowsOnlyInsideTheWindow) {
    stub->Put("red", {1, 0, 0, 1});
    stub->Put("blue", {0, 0, 1, 1});
    // A 20 x 20 red picture that clips, under a 6 x 4 window at (2, 0); a blue one beside it that
    // does not clip, under the same window.
    Value red = QuadMesh(20, 20, "red");
    red.AsTable()->Set("clipping", true);
    Value mask = NodeRec(10, T({{"mask", T({{"size", V2(6, 4)}})}}), {2, 0, 0});
    mask.AsTable()->Set("nodes", L({NodeRec(11, T({{"mesh", red}}), {-2, 0, 0}, 1),
                                    NodeRec(12, T({{"mesh", QuadMesh(2, 2, "blue")}}), {16, 0, 0}, 2)}));
    ASSERT_TRUE(Open(Book({SceneRec(100, "scene2d", {{"nodes", L({CameraNode(150), mask})}})})));
    Show(player->project->scenes[0]);
    Frame();
    Frame();
    const engine::Image frame = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32);
    struct Spot {
        const char* name;
        float x, y;
        engine::Rgba8 colour;
    };
    const engine::Rgba8 red8{255, 0, 0, 255}, blue8{0, 0, 255, 255}, black{0, 0, 0, 255};
    for (const Spot& s : std::vector<Spot>{{"window centre", 2, 0, red8},
                                           {"inside near the left edge", -0.5f, 1.5f, red8},
                                           {"left of the window", -3, 0, black},
                                           {"right of the window", 6.5f, 0, black},
                                           {"above the window", 2, 3, black},
                                           {"below the window", 2, -3, black},
                                           {"a picture that does not clip", 18, 0, blue8}}) {
        const engine::Rgba8 p = ColourAt(frame, s.x, s.y);
        EXPECT_NEAR(p.r, s.colour.r, 2) << s.name;
        EXPECT_NEAR(p.g, s.colour.g, 2) << s.name;
        EXPECT_NEAR(p.b, s.colour.b, 2) << s.name;
    }
}

}  // namespace
