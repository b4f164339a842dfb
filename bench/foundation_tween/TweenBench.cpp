// One frame step of many running tweens, beside tweeny stepping the same value tweens, in one run:
//   TweenValues     10,000 value tweens (in-out quad, reported through a float callback)
//   TweenyValues    peer: 10,000 tweeny tweens of the same float with the same ease
//   TweenMoves      10,000 move tweens, each driving its own entity's local position
// Times are per frame. "allocs" counts the heap allocations a frame makes (it should be 0).

#include <benchmark/benchmark.h>

#include <vector>

#include <tweeny/tweeny.h>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "foundation/tween/Tween.h"
#include "testing/support/AllocationCounter.h"

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;
// Long enough that no tween ends while the benchmark runs.
constexpr float kDuration = 1.0e6f;

void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(pbtest::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void TweenValues(benchmark::State& state) {
    engine::Engine::Instance().Reset();
    std::vector<float> sink(kTweens);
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
    Tween::Clear();
}

void TweenyValues(benchmark::State& state) {
    std::vector<float> sink(kTweens);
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
}

void TweenMoves(benchmark::State& state) {
    engine::Engine::Instance().Reset();
    for (int i = 0; i < kTweens; ++i) {
        engine::Entity* e = engine::Entity::Create("mover");
        Tween::Move(e, kDuration)->To(static_cast<float>(i), 10.0f, 0.0f)->Start();
    }
    long before = pbtest::AllocationCount();
    for (auto _ : state) Tween::Step(kFrame, kFrame);
    ReportAllocations(state, before);
    Tween::Clear();
    engine::Engine::Instance().Reset();
}

}  // namespace

BENCHMARK(TweenValues)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenyValues)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenMoves)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
