// One frame step of many running tweens, beside tweeny stepping the same value tweens, in one run:
//   TweenValues     10,000 and 100,000 value tweens (in-out quad, reported through a float callback)
//   TweenyValues    peer: as many tweeny tweens of the same float with the same ease
//   TweenMoves      as many move tweens, each driving its own entity's local position
// Times are per frame (goal: TweenValues at most 1.2x TweenyValues at 100,000). "allocs" counts the
// heap allocations a frame makes (it should be 0); "bytes" is the size of one tween object.
//
// Starting tweens, per batch of 40,000 (the entities are made outside the timing):
//   StartMoves      move tweens, one per entity: each start applies the stopping rule
//   StartMovesOnOne move tweens all on one entity, each stopping the one before
//   StartValues     peer: value tweens, which have no stopping rule

#include <benchmark/benchmark.h>

#include <vector>

#include <tweeny/tweeny.h>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "foundation/tween/Tween.h"
#include "testing/support/AllocationCounter.h"

namespace {

constexpr int kStarts = 40000;
constexpr float kFrame = 1.0f / 60.0f;
// Long enough that no tween ends while the benchmark runs.
constexpr float kDuration = 1.0e6f;

void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(pbtest::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void TweenValues(benchmark::State& state) {
    engine::Engine::Instance().Reset();
    const auto kTweens = static_cast<int>(state.range(0));
    std::vector<float> sink(static_cast<size_t>(kTweens));
    for (int i = 0; i < kTweens; ++i) {
        float* slot = &sink[static_cast<size_t>(i)];
        Tween::Value(kDuration)
            ->From(0)
            ->To(100)
            ->Ease(Tween::EaseType::easeInOutQuad)
            ->OnUpdate([slot](float v) { *slot = v; })
            ->Start();
    }
    long before = pbtest::AllocationCount();
    for (auto _ : state) {
        Tween::Step(kFrame, kFrame);
        benchmark::DoNotOptimize(sink.data());
    }
    ReportAllocations(state, before);
    state.counters["bytes"] = sizeof(Tween::TweenValue);
    Tween::Clear();
}

void TweenyValues(benchmark::State& state) {
    const auto kTweens = static_cast<int>(state.range(0));
    std::vector<float> sink(static_cast<size_t>(kTweens));
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
        tweens.push_back(tweeny::from(0.0f).to(100.0f).during(static_cast<uint32_t>(kDuration * 1000)).via(
            tweeny::easing::quadraticInOut));
    const auto frameMs = static_cast<int32_t>(kFrame * 1000);
    long before = pbtest::AllocationCount();
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) sink[static_cast<size_t>(i)] = tweens[static_cast<size_t>(i)].step(frameMs);
        benchmark::DoNotOptimize(sink.data());
    }
    ReportAllocations(state, before);
    state.counters["bytes"] = sizeof(tweeny::tween<float>);
}

void TweenMoves(benchmark::State& state) {
    engine::Engine::Instance().Reset();
    const auto kTweens = static_cast<int>(state.range(0));
    for (int i = 0; i < kTweens; ++i) {
        engine::Entity* e = engine::Entity::Create("mover");
        Tween::Move(e, kDuration)->To(static_cast<float>(i), 10.0f, 0.0f)->Start();
    }
    long before = pbtest::AllocationCount();
    for (auto _ : state) Tween::Step(kFrame, kFrame);
    ReportAllocations(state, before);
    state.counters["bytes"] = sizeof(Tween::TweenMove);
    Tween::Clear();
    engine::Engine::Instance().Reset();
}

// Starts kStarts tweens made by `start(i)`; the registry is emptied outside the timing.
template <class Start>
void TimeStarts(benchmark::State& state, Start&& start) {
    for (auto _ : state) {
        for (int i = 0; i < kStarts; ++i) start(i);
        state.PauseTiming();
        Tween::Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kStarts);
}

void StartMoves(benchmark::State& state) {
    engine::Engine::Instance().Reset();
    std::vector<engine::Entity*> entities;
    for (int i = 0; i < kStarts; ++i) entities.push_back(engine::Entity::Create("mover"));
    TimeStarts(state, [&](int i) { Tween::Move(entities[static_cast<size_t>(i)], kDuration)->ToX(1.0f)->Start(); });
    engine::Engine::Instance().Reset();
}

void StartMovesOnOne(benchmark::State& state) {
    engine::Engine::Instance().Reset();
    engine::Entity* entity = engine::Entity::Create("mover");
    TimeStarts(state, [&](int i) { Tween::Move(entity, kDuration)->ToX(static_cast<float>(i))->Start(); });
    engine::Engine::Instance().Reset();
}

void StartValues(benchmark::State& state) {
    engine::Engine::Instance().Reset();
    TimeStarts(state, [](int i) { Tween::Value(kDuration)->To(static_cast<float>(i))->Start(); });
    engine::Engine::Instance().Reset();
}

}  // namespace

BENCHMARK(TweenValues)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenyValues)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenMoves)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StartMoves)->Unit(benchmark::kMillisecond);
BENCHMARK(StartMovesOnOne)->Unit(benchmark::kMillisecond);
BENCHMARK(StartValues)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
