// Glow meshes drawn by the real GL backend on the headless context and read back: the glow shaders
// compile, rest invisibly, glow when driven, and alpha-only pictures take the mesh's colour; a
// picture under a mask shows only inside the mask's window.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/image/Image.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "tests/player/components/ComponentTestSupport.h"
#include "tests/player/components/ComponentGlTest.h"

namespace {

using namespace component_test;

constexpr int kWidth = 128;
constexpr int kHeight = 72;

using MeshVariantsGlTest = ComponentGlTest<kWidth, kHeight>;

TEST_F(MeshVariantsGlTest, AGlowRestsUnseenBrightensWhenDrivenAndAlphaOnlyPicturesTakeTheMeshColour) {
    // A quarter grey reads back as 0.25 * 255, about 64. The values expected below fit 0.25 +
    // _Pow: at 0.5 that is 0.75 * 255, about 191, and at 1 the sum is cut off at 255.
    stub->Put("grey", {0.25f, 0.25f, 0.25f, 1});
    // The A8 format stores alpha alone, so the white written below leaves no colour in the
    // picture. What the frame shows must come from the mesh's red.
    auto alphaOnly = std::make_shared<engine::Texture2D>(4, 4, engine::TextureFormat::A8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) alphaOnly->SetPixel(x, y, {1, 1, 1, 1});
    alphaOnly->Apply();
    stub->PutAsset("shape", ViziVuzuza::AssetsManager::Type::Image, alphaOnly);

    Value tinted = QuadMesh(8, 8, "shape");
    tinted.AsTable()->Set("color", Value(DataColor32{255, 0, 0, 255}));
    ASSERT_TRUE(Open(Book({SceneRec(100, "scene2d",
                                    {{"nodes", L({CameraNode(150), NodeRec(10, T({{"glow_mesh", QuadMesh(8, 8, "grey")}}), {-6, 0, 0}),
                                                  NodeRec(20, T({{"glow_mesh", tinted}}), {6, 0, 0})})}})})));
    Show(player->project->scenes[0]);
    engine::Material* grey = Mesh(10)->materials[0];
    ASSERT_TRUE(grey);

    struct Step {
        const char* name;
        float pow;
        int greyCentre;  // the grey picture's red channel at its centre, +-8
    };
    const Step steps[] = {{"at rest", 0.0001f, 64}, {"driven", 1.0f, 255}, {"at half", 0.5f, 191}};
    for (const Step& s : steps) {
        // The material is driven directly and before the frame is drawn, since the frame is what
        // carries the values to the screen.
        grey->SetFloat("_Center", 1);
        grey->SetFloat("_Pow", s.pow);
        Frame();
        const engine::Image frame = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32);
        EXPECT_NEAR(ColourAt(frame, -6, 0).r, s.greyCentre, 8) << s.name;
        const engine::Rgba8 shape = ColourAt(frame, 6, 0);
        // The second mesh is not driven in any step, so it has to stay red while its neighbour
        // brightens.
        EXPECT_GT(shape.r, 240) << s.name << ": the alpha-only picture in the mesh's red";
        EXPECT_LT(shape.g, 16) << s.name;
    }
}

TEST_F(MeshVariantsGlTest, AMaskedPictureShowsOnlyInsideTheWindow) {
    stub->Put("red", {1, 0, 0, 1});
    stub->Put("blue", {0, 0, 1, 1});
    // A 20 x 20 red picture that clips, under a 6 x 4 window at (2, 0); a blue one beside it that
    // does not clip, under the same window.
    Value red = QuadMesh(20, 20, "red");
    red.AsTable()->Set("clipping", true);
    // The window is 6 wide and 4 high around (2, 0), so it covers x from -1 to 5 and y from -2 to
    // 2.
    Value mask = NodeRec(10, T({{"mask", T({{"size", V2(6, 4)}})}}), {2, 0, 0});
    // Child positions count from the mask. The red picture lies at 2 - 2 = 0 and reaches from -10
    // to 10, well past the window on each side. The blue one lies at 2 + 16 = 18, outside the
    // window, where clipping would make it vanish.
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
    // The four outer spots lie on the red picture but beyond one edge of the window each, such as
    // x = 6.5 past the right edge at 5. Black there means that the picture was cut, not that it
    // ended.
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
