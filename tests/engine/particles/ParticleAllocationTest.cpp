// A running emitter must not allocate per frame: the batch mesh and the particle arrays are kept.
// This binary replaces the global allocator to count, so it stands apart from the other tests.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "testing/support/AllocationCounter.h"

using namespace engine;

namespace {

TEST(ParticleAllocationTest, ASteadyEmitterAllocatesNothingPerFrame) {
    Engine& engine = Engine::Instance();
    engine.Reset();
    Random::InitState(3);
    ShaderDescription d;
    d.name = "test/particles";
    Material material(Shader::Register(d));
    ParticleSystem* ps = Entity::Create("emitter")->AddBehaviour<ParticleSystem>();
    ps->SetSharedMaterial(&material);
    ps->settings.maxParticles = 200;
    ps->settings.rateOverTime = 400.0f;
    ps->settings.startLifetime = 1.0f;
    ps->settings.radius = 1.0f;
    ps->settings.sortMode = ParticleSystem::SortMode::Distance;
    ps->Play();
    CameraView view;
    DrawList list;
    auto frame = [&] {
        engine.Step(1.0f / 60.0f);
        list.Clear();
        ps->CollectDraws(view, list);
    };
    for (int i = 0; i < 90; ++i) frame();  // warm up: the limit is reached, buffers are sized
    ASSERT_EQ(ps->particleCount(), 200);

    const long before = pbtest::AllocationCount();
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(pbtest::AllocationCount() - before, 0);
    EXPECT_EQ(list.size(), 1u);  // one draw for the whole emitter
    engine.Reset();
}

}  // namespace
