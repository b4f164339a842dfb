// A book page built from its record, drawn by the real GL backend on the headless context and read
// back: pictures in drawing order, and a tap reaching the node that is drawn under the finger.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/image/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerInputModule.h"
#include "tests/player/components/ComponentTestSupport.h"
#include "testing/support/HeadlessGlTest.h"

namespace {

using namespace component_test;
using engine::EventTriggerType;

constexpr int kWidth = 128;
constexpr int kHeight = 72;

class BookPageGlTest : public pbtest::HeadlessGlTest<kWidth, kHeight, ComponentFixture> {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Screen::SetSize(kWidth, kHeight);
        engine::PointerInputModule::CreateEventSystem();
    }

    // Frame pixel of a world point on the page (camera at zoom 1: 29 units over the frame height).
    static engine::Vector2 PixelOf(float x, float y) {
        const float perUnit = kHeight / 29.0f;
        return {kWidth / 2.0f + x * perUnit, kHeight / 2.0f + y * perUnit};
    }
    engine::Rgba8 ColourAt(const engine::Image& frame, float x, float y) {
        const engine::Vector2 p = PixelOf(x, y);
        return frame.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    std::vector<int> Tap(float x, float y) {
        clicks.clear();
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, PixelOf(x, y));
        Frame();
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, PixelOf(x, y));
        Frame();
        return clicks;
    }

    std::vector<int> clicks;
};

TEST_F(BookPageGlTest, PicturesDrawInTheirOrderAndTapsReachTheOneOnTop) {
    stub->Put("red", {1, 0, 0, 1});
    stub->Put("blue", {0, 0, 1, 1});
    // Red on the left, blue on the right, overlapping in the middle; blue's render order is higher.
    ASSERT_TRUE(Open(Book({SceneRec(100, "scene2d",
                                    {{"nodes", L({CameraNode(150), NodeRec(10, T({{"mesh", QuadMesh(10, 10, "red")}}), {-3, 0, 0}, 1),
                                                  NodeRec(20, T({{"mesh", QuadMesh(10, 10, "blue")}}), {3, 0, 0}, 2)})}})})));
    Scene* page = player->project->scenes[0];
    Show(page);
    for (int id : {10, 20})
        Mesh(id)->AddEvent(EventTriggerType::PointerClick, this,
                           [this, id](engine::PointerEventData&) { clicks.push_back(id); });
    Frame();

    struct Spot {
        const char* name;
        float x, y;
        engine::Rgba8 colour;
        std::vector<int> tapped;
    };
    const engine::Rgba8 red{255, 0, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};
    auto check = [&](const std::vector<Spot>& spots, const char* stage) {
        Frame();
        const engine::Image frame = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32);
        ASSERT_EQ(frame.width(), kWidth);
        for (const Spot& s : spots) {
            const engine::Rgba8 p = ColourAt(frame, s.x, s.y);
            EXPECT_NEAR(p.r, s.colour.r, 2) << stage << ": " << s.name;
            EXPECT_NEAR(p.g, s.colour.g, 2) << stage << ": " << s.name;
            EXPECT_NEAR(p.b, s.colour.b, 2) << stage << ": " << s.name;
            EXPECT_EQ(Tap(s.x, s.y), s.tapped) << stage << ": " << s.name;
        }
    };
    check({{"red alone", -6, 0, red, {10}},
           {"where they overlap", 0, 0, blue, {20}},
           {"blue alone", 6, 0, blue, {20}},
           {"empty page", 0, 10, black, {}}},
          "as recorded");

    // A drag lifts red above blue: drawn and touched on top from the next frame.
    Mesh(10)->shiftSortingOrder = 5;
    manager->UpdatePosition(Mesh(10));
    check({{"where they overlap", 0, 0, red, {10}}, {"blue alone", 6, 0, blue, {20}}}, "red lifted");

    // Half opacity on the top picture lets the one below show through.
    N(10)->SetOpacity(0.5f);
    Frame();
    const engine::Image frame = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32);
    const engine::Rgba8 mixed = ColourAt(frame, 0, 0);
    EXPECT_NEAR(mixed.r, 127, 3);
    EXPECT_NEAR(mixed.b, 128, 3);
    const engine::Rgba8 alone = ColourAt(frame, -6, 0);
    EXPECT_NEAR(alone.r, 127, 3) << "over the black background";
}

}  // namespace
