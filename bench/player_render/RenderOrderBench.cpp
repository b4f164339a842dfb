// Renumbering the drawing order of a book after one drawable moved, with 5,000 drawables
// registered (mesh components with their depth, layer and hierarchy keys).
//   Renumber: RenderOrderManager::UpdatePosition of the moved one, then the late-pass sort that hands
//             every drawable its number.
//   SortNearlySorted: the peer, std::sort (highest first) of the same 5,000 keys in the same nearly
//             sorted order the manager sees: sorted by the last pass, with the one moved key changed.
// Goal: the renumbering takes at most the peer's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "player/render/IRenderOrder.h"
#include "player/render/RenderOrderManager.h"

namespace {

using ViziVuzuza::IRenderOrder;
using ViziVuzuza::RenderOrderManager;

constexpr int kDrawables = 5000;
constexpr int32_t kLayer = 1000000;

struct Drawable : IRenderOrder {
    int32_t wish = 0, sorting = 0, number = 0;
    int32_t VirtualRenderOrder() const override { return wish; }
    int32_t SortingOrder() const override { return sorting; }
    void SetSortingOrder(int32_t v) override { sorting = v; }
    int32_t RendererSortingOrder() const override { return number; }
    void SetRendererSortingOrder(int32_t v) override { number = v; }
};

// Keys as books make them: a few layers, depth within a layer, hierarchy index added on.
std::vector<int32_t> Keys() {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> layer(0, 9), depth(0, 1000000), index(0, 4999);
    std::vector<int32_t> keys;
    for (int i = 0; i < kDrawables; ++i) keys.push_back(layer(rng) * kLayer + depth(rng) % kLayer + index(rng));
    return keys;
}

// The moved drawable of each step: every one in turn, brought one layer forward, then (on the next
// round) back again, so the keys stay within their range.
int32_t Step(int moved) { return (moved / kDrawables) % 2 == 0 ? kLayer : -kLayer; }

void Renumber(benchmark::State& state) {
    engine::Engine::Instance().Reset();
    auto* manager = engine::Entity::Create("Player")->AddBehaviour<RenderOrderManager>();
    std::vector<Drawable> drawables(kDrawables);
    std::vector<int32_t> keys = Keys();
    for (int i = 0; i < kDrawables; ++i) {
        drawables[i].wish = drawables[i].sorting = keys[i];
        manager->Register(&drawables[i]);
    }
    manager->Resort();
    int moved = 0;
    for (auto _ : state) {
        Drawable& d = drawables[moved % kDrawables];
        d.wish += Step(moved++);
        manager->UpdatePosition(&d);
        manager->Resort();
        benchmark::DoNotOptimize(d.number);
    }
    engine::Engine::Instance().Reset();
}

void SortNearlySorted(benchmark::State& state) {
    std::vector<int32_t> keys = Keys();
    std::sort(keys.begin(), keys.end(), std::greater<int32_t>());
    // The keys in the order the last pass left them; one changes at a time, as in the manager.
    std::vector<int32_t> work;
    int moved = 0;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> pick(0, kDrawables - 1);
    for (auto _ : state) {
        const int at = pick(rng);
        keys[static_cast<size_t>(at)] += Step(moved++);
        work = keys;
        std::sort(work.begin(), work.end(), std::greater<int32_t>());
        keys.swap(work);
        benchmark::DoNotOptimize(keys.data());
    }
}

BENCHMARK(Renumber)->Unit(benchmark::kMicrosecond);
BENCHMARK(SortNearlySorted)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
