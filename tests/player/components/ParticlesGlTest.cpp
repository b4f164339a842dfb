// An emitter drawn by the real GL backend on the headless context and read back: a burst shows
// where it was emitted, in its picture and colour, and is gone once its particles have died.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/image/Image.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "player/components/ParticlesComponent.h"
#include "tests/player/components/ComponentTestSupport.h"
#include "tests/player/components/ComponentGlTest.h"

namespace {

using namespace component_test;
using ViziVuzuza::Components::ParticlesComponent;

constexpr int kWidth = 128;
constexpr int kHeight = 72;

class ParticlesGlTest : public ComponentGlTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        ComponentGlTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Random::InitState(9);
    }
};

TEST_F(ParticlesGlTest, ABurstShowsAtItsEmitterMidLifeAndIsGoneAfterIt) {
    stub->Put("red", {1, 0, 0, 1});
    // One burst of one red square from a point-sized box at (6, 0), living 1 s, half faded out at the
    // end of life, over an empty black page.
    Value emitter = QuadMesh(3, 3, "red");
    for (auto& [k, v] : std::initializer_list<std::pair<const char*, Value>>{
             {"emitter_type", "CubeZone"}, {"box_size", V3(0, 0, 0)}, {"shots", true}, {"rate", 1.0f},
             {"count", 1}, {"life_time", V2(1, 1)}, {"life_opacity", V2(0, 0.5f)}})
        emitter.AsTable()->Set(k, v);
    ASSERT_TRUE(Open(Book({SceneRec(100, "scene2d",
                                    {{"nodes", L({CameraNode(150), NodeRec(10, T({{"particles", emitter}}), {6, 0, 0})})}})})));
    Show(player->project->scenes[0]);
    ParticlesComponent* p = N(10)->particlesComponent;
    ASSERT_TRUE(p);
    Frame();
    auto frame = [] { return engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32); };
    EXPECT_EQ(ColourAt(frame(), 6, 0).r, 0) << "nothing before Play";

    p->Play(0.0f);
    for (int i = 0; i < 15; ++i) Frame(1.0f / 60.0f);  // a quarter of the way: fully shown
    engine::Image mid = frame();
    const engine::Rgba8 at = ColourAt(mid, 6, 0);
    EXPECT_GE(at.r, 250);
    EXPECT_EQ(at.g, 0);
    EXPECT_EQ(ColourAt(mid, -6, 0).r, 0) << "only where the emitter is";
    EXPECT_EQ(ColourAt(mid, 6, 5).r, 0) << "the square is 3 units wide";

    for (int i = 0; i < 30; ++i) Frame(1.0f / 60.0f);  // three quarters: half way through the fade
    const engine::Rgba8 fading = ColourAt(frame(), 6, 0);
    EXPECT_NEAR(fading.r, 128, 20) << "half faded out over black";
    EXPECT_LT(fading.r, at.r);

    for (int i = 0; i < 30; ++i) Frame(1.0f / 60.0f);
    EXPECT_EQ(p->particleSystem->particleCount(), 0);
    EXPECT_EQ(ColourAt(frame(), 6, 0).r, 0) << "gone after their life";
}

}  // namespace
