// Frame-loop overhead: an empty frame, and a frame over 10,000 entities with one Update behaviour
// each (goal: within 3x the peer), against the peer: a plain loop making 10,000 virtual calls.
// Reset of a world of 40,000 root entities against the same 40,000 entities as children of one
// root (goal: roots no slower than a small factor of children, both linear).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

// Peer: the same number of virtual Update calls with nothing else around them. Outside the
// anonymous namespace, as the engine's base class is: there the compiler knows every class
// derived from the base and turns the loop into inline increments, which is no call at all.
namespace frame_loop_peer {
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainSpinner : PlainBase {
    void Update() override;
    int64_t count = 0;
};
__attribute__((noinline)) void PlainSpinner::Update() { ++count; }
}  // namespace frame_loop_peer

namespace {

using frame_loop_peer::PlainBase;
using frame_loop_peer::PlainSpinner;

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

// The same peer with each object allocated between blocks the size of what an entity allocates
// around its behaviour (entity, transform, name, behaviour list): the share of the engine's frame
// that is memory layout rather than the loop.
void BM_PlainVirtualLoopSpreadOut(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    std::vector<std::unique_ptr<char[]>> between;
    for (int64_t i = 0; i < state.range(0); ++i) {
        between.push_back(std::make_unique<char[]>(sizeof(engine::Entity)));
        between.push_back(std::make_unique<char[]>(sizeof(engine::Transform)));
        objects.push_back(MakePlain());
        between.push_back(std::make_unique<char[]>(sizeof(void*)));
    }
    for (auto _ : state) {
        for (auto& o : objects) o->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualLoopSpreadOut)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Builds the world outside the timed part, then times the reset that takes it down.
void ResetWorld(benchmark::State& state, bool asRoots) {
    engine::Engine& engine = engine::Engine::Instance();
    engine.Reset();
    for (auto _ : state) {
        state.PauseTiming();
        engine::Entity* parent = asRoots ? nullptr : engine::Entity::Create("root");
        for (int64_t i = 0; i < state.range(0); ++i) engine::Entity::Create("e", parent);
        state.ResumeTiming();
        engine.Reset();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ResetRoots(benchmark::State& state) { ResetWorld(state, true); }
BENCHMARK(BM_ResetRoots)->Arg(40000)->Unit(benchmark::kMillisecond);

// Peer: the same entities under one root.
void BM_ResetChildren(benchmark::State& state) { ResetWorld(state, false); }
BENCHMARK(BM_ResetChildren)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
