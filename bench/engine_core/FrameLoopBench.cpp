// Frame-loop overhead: an empty frame, and a frame over 10,000 entities with one Update behaviour
// each (goal: under 1 ms), against the peer: a plain loop making 10,000 virtual calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"

namespace {

// Each object counts its own calls, so the compiler cannot fold the calls of a loop together.
class Spinner : public engine::Behaviour {
public:
    void Update() override { ++count; }
    int64_t count = 0;
};

void BM_EngineEmptyFrame(benchmark::State& state) {
    engine::Engine& engine = engine::Engine::Instance();
    engine.Reset();
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    engine.Reset();
}
BENCHMARK(BM_EngineEmptyFrame);

void BM_EngineFrameWithBehaviours(benchmark::State& state) {
    engine::Engine& engine = engine::Engine::Instance();
    engine.Reset();
    for (int64_t i = 0; i < state.range(0); ++i) engine::Entity::Create("e")->AddBehaviour<Spinner>();
    engine.Step(1.0f / 60.0f);  // Start runs in the first frame; measure steady frames
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine.Reset();
}
BENCHMARK(BM_EngineFrameWithBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Peer: the same number of virtual Update calls with nothing else around them.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainSpinner : PlainBase {
    void Update() override { ++count; }
    int64_t count = 0;
};

// Built out of the optimiser's sight, as the engine's behaviours are.
__attribute__((noinline)) std::unique_ptr<PlainBase> MakePlain() {
    std::unique_ptr<PlainBase> p = std::make_unique<PlainSpinner>();
    benchmark::DoNotOptimize(p.get());
    return p;
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int64_t i = 0; i < state.range(0); ++i) objects.push_back(MakePlain());
    for (auto _ : state) {
        for (auto& o : objects) o->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
