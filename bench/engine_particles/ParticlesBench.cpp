// What an emitter costs per frame, each next to a plainer way of doing the same work:
//   Step*:  one 1/60 s step of 10,000 live particles (velocity from a force, position from the
//           velocity and a constant drift, age, spin, the dead removed), through ParticleSystem
//           against a plain loop over arrays of the same layout doing the same integration.
//   Frame*: whole frames at 1280 x 720 on the headless GL context (the software rasteriser in CI)
//           with 10,000 blended, textured particles: the emitter stepping and rebuilding its batch
//           every frame, against the same triangles as one mesh built once and drawn by a
//           MeshRenderer (what the drawing alone costs).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support/HeadlessGl.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/image/BuiltinImages.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/GlContext.h"
#include "player/render/ParticleShaders.h"

// Mesa keeps allocations until exit; leak reports would only be noise here.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace engine;

constexpr int kParticles = 10000;
constexpr float kDt = 1.0f / 60.0f;

// 10,000 particles spread over a 16:9 view ten units high, falling and drifting, living for ever.
ParticleSystem* Emitter() {
    Random::InitState(5);
    ParticleSystem* ps = Entity::Create("emitter")->AddBehaviour<ParticleSystem>();
    ParticleSystem::Settings& s = ps->settings;
    s.maxParticles = kParticles;
    s.shape = ParticleSystem::Shape::Box;
    s.boxSize = {16, 9, 0};
    s.randomDirection = 1.0f;
    s.startSpeed = 0.5f;
    s.startLifetime = 1e9f;
    s.startSize = 0.3f;
    s.spinMin = -1.0f;
    s.spinMax = 1.0f;
    s.forceOverLife = {0, -0.01f, 0};
    s.velocityOverLife = {0.05f, 0, 0};
    s.emitting = false;
    ps->Emit(kParticles);
    return ps;
}

void StepParticleSystem(benchmark::State& state) {
    Engine::Instance().Reset();
    ParticleSystem* ps = Emitter();
    for (auto _ : state) {
        ps->Step(kDt);
        benchmark::DoNotOptimize(ps->particles().px.data());
    }
    state.counters["particles"] = ps->particleCount();
    Engine::Instance().Reset();
}
BENCHMARK(StepParticleSystem)->Name("Step/10000Particles/ParticleSystem")->Unit(benchmark::kMicrosecond);

// The floor: the same arrays and the same operations, written out with nothing around them.
void StepPlainLoop(benchmark::State& state) {
    Engine::Instance().Reset();
    ParticleSystem* source = Emitter();
    ParticleData d = source->particles();
    Engine::Instance().Reset();
    const float fx = 0.0f * kDt, fy = -0.01f * kDt, fz = 0.0f * kDt;
    const float dx = 0.05f * kDt, dy = 0.0f * kDt, dz = 0.0f * kDt;
    for (auto _ : state) {
        const int n = d.count;
        float* px = d.px.data();
        float* py = d.py.data();
        float* pz = d.pz.data();
        float* vx = d.vx.data();
        float* vy = d.vy.data();
        float* vz = d.vz.data();
        float* life = d.life.data();
        float* rot = d.rotation.data();
        const float* spin = d.spin.data();
        for (int i = 0; i < n; ++i) {
            vx[i] += fx;
            vy[i] += fy;
            vz[i] += fz;
            px[i] += vx[i] * kDt + dx;
            py[i] += vy[i] * kDt + dy;
            pz[i] += vz[i] * kDt + dz;
            life[i] -= kDt;
            rot[i] += spin[i] * kDt;
        }
        for (int i = 0; i < d.count;) {
            if (d.life[static_cast<size_t>(i)] <= 0.0f)
                d.Kill(i);
            else
                ++i;
        }
        benchmark::DoNotOptimize(d.px.data());
    }
    state.counters["particles"] = d.count;
}
BENCHMARK(StepPlainLoop)->Name("Step/10000Particles/PlainArrays")->Unit(benchmark::kMicrosecond);


struct ParticleScene {
    std::unique_ptr<Material> material;
    ParticleSystem* emitter = nullptr;

    ParticleScene() {
        Engine::Instance().Reset();
        ViziVuzuza::ParticleShaders::Register();
        material = std::make_unique<Material>("ViziVuzuza/Particles");
        static Texture2D dot(*BuiltinImages::Find("soft_dot"));
        material->SetMainTexture(&dot);
        Entity* cam = Entity::Create("camera");
        cam->transform().SetLocalPosition({0, 0, -10});
        auto* c = cam->AddBehaviour<Camera>();
        c->orthographic = true;
        c->orthographicSize = 5;
        emitter = Emitter();
        emitter->SetSharedMaterial(material.get());
    }
    ~ParticleScene() { Engine::Instance().Reset(); }
};

template <class Body>
void GlFrames(benchmark::State& state, Body body) {
    GlContext* context = BenchGlContext(state);
    if (!context) return;
    RenderSystem::Instance().SetBackend(std::make_unique<GlBackend>(context, false));
    RenderSystem::Instance().SetFrameSize(1280, 720);
    {
        ParticleScene scene;
        body(state, scene);
        gl.Finish();
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    RenderSystem::Instance().SetBackend(nullptr);
}

void FrameParticleSystem(benchmark::State& state) {
    GlFrames(state, [](benchmark::State& st, ParticleScene&) {
        // A whole engine frame: the emitter steps on the clock, rebuilds its batch and draws.
        for (auto _ : st) {
            Engine::Instance().Step(kDt);
            RenderSystem::Instance().Render();
        }
    });
}
BENCHMARK(FrameParticleSystem)->Name("Frame/10000Particles/ParticleSystem")->Unit(benchmark::kMillisecond)->UseRealTime();

void FrameStaticMesh(benchmark::State& state) {
    GlFrames(state, [](benchmark::State& st, ParticleScene& scene) {
        // The emitter's batch copied once into an ordinary mesh; the emitter itself is hidden.
        Mesh batch(scene.emitter->batchMesh());
        scene.emitter->SetVisible(false);
        scene.emitter->SetEnabled(false);
        Entity* e = Entity::Create("static");
        e->AddBehaviour<MeshFilter>(&batch);
        e->AddBehaviour<MeshRenderer>()->SetSharedMaterial(scene.material.get());
        for (auto _ : st) {
            Engine::Instance().Step(kDt);
            RenderSystem::Instance().Render();
        }
    });
}
BENCHMARK(FrameStaticMesh)->Name("Frame/10000Particles/StaticMesh")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
