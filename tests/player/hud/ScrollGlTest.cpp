// A scroll window drawn by the real GL backend on the headless context and read back: the content
// moves inside the window and is cut at its edges.
#include <gtest/gtest.h>

#include <memory>

#include "engine/image/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "player/components/ScrollComponent.h"
#include "tests/player/components/ComponentTestSupport.h"
#include "tests/player/components/ComponentGlTest.h"

namespace {

using namespace component_test;
using ViziVuzuza::Components::ScrollComponent;

constexpr int kWidth = 128;
constexpr int kHeight = 72;

using ScrollGlTest = ComponentGlTest<kWidth, kHeight>;

TEST_F(ScrollGlTest, HalfWayTheWindowShowsTheMiddleOfTheContentAndNothingBeyondItsEdges) {
    // Three bands, top to bottom red, green, blue: the content is three windows tall.
    auto bands = std::make_shared<engine::Texture2D>(1, 3);
    bands->SetPixel(0, 2, {1, 0, 0, 1});
    bands->SetPixel(0, 1, {0, 1, 0, 1});
    bands->SetPixel(0, 0, {0, 0, 1, 1});
    bands->SetWrapMode(engine::TextureWrapMode::Clamp);
    bands->Apply();
    stub->PutAsset("bands", ViziVuzuza::AssetsManager::Type::Image, bands);
    Value window = QuadMesh(10, 10, "bands");
    window.AsTable()->Set("width", 10);
    window.AsTable()->Set("height", 10);
    window.AsTable()->Set("height_scale", 3);
    ASSERT_TRUE(Open(Book({SceneRec(100, "scene2d", {{"nodes", L({CameraNode(150), NodeRec(10, T({{"scroll", window}}))})}})})));
    Show(player->project->scenes[0]);
    auto* area = dynamic_cast<ScrollComponent*>(Mesh(10));
    ASSERT_TRUE(area);

    struct Step {
        const char* name;
        float progress;
        engine::Rgba8 centre;
    };
    const Step steps[] = {{"at the top", 0, {255, 0, 0, 255}}, {"half-way", 0.5f, {0, 255, 0, 255}}, {"at the bottom", 1, {0, 0, 255, 255}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        area->SetProgress(s.progress);
        Frame();
        const engine::Image frame = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32);
        const engine::Rgba8 c = ColourAt(frame, 0, 0);
        EXPECT_NEAR(c.r, s.centre.r, 12);
        EXPECT_NEAR(c.g, s.centre.g, 12);
        EXPECT_NEAR(c.b, s.centre.b, 12);
        // The content reaches beyond the window on at least one side; none of it shows there.
        for (float y : {-7.0f, 7.0f}) {
            const engine::Rgba8 out = ColourAt(frame, 0, y);
            EXPECT_LT(out.r + out.g + out.b, 30) << "at y " << y;
        }
    }
}

}  // namespace
