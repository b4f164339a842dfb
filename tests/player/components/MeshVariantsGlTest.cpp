// Glow meshes drawn by the real GL backend on the headless context and read back: the glow shaders
// compile, rest invisibly, glow when driven, and alpha-only pictures take the mesh's colour.
#include <gtest/gtest.h>

#include <memory>

#include "engine/image/Image.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "tests/player/components/ComponentTestSupport.h"
#include "testing/support/HeadlessGlTest.h"

namespace {

using namespace component_test;

constexpr int kWidth = 128;
constexpr int kHeight = 72;

class MeshVariantsGlTest : public pbtest::HeadlessGlTest<kWidth, kHeight, ComponentFixture> {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Screen::SetSize(kWidth, kHeight);
    }
    // The frame's pixel at a world point of the page (camera at zoom 1: 29 units over the height).
    static engine::Rgba8 ColourAt(const engine::Image& frame, float x, float y) {
        const float perUnit = kHeight / 29.0f;
        return frame.GetPixel(static_cast<int>(kWidth / 2.0f + x * perUnit), static_cast<int>(kHeight / 2.0f + y * perUnit));
    }
};

TEST_F(MeshVariantsGlTest, AGlowRestsUnseenBrightensWhenDrivenAndAlphaOnlyPicturesTakeTheMeshColour) {
    stub->Put("grey", {0.25f, 0.25f, 0.25f, 1});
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
        grey->SetFloat("_Center", 1);
        grey->SetFloat("_Pow", s.pow);
        Frame();
        const engine::Image frame = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32);
        EXPECT_NEAR(ColourAt(frame, -6, 0).r, s.greyCentre, 8) << s.name;
        const engine::Rgba8 shape = ColourAt(frame, 6, 0);
        EXPECT_GT(shape.r, 240) << s.name << ": the alpha-only picture in the mesh's red";
        EXPECT_LT(shape.g, 16) << s.name;
    }
}

}  // namespace
