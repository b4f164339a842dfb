// The page block of the 3D book is rebuilt in every frame of a page turn. Its peer copies the same
// vertex and texture-coordinate arrays (the least any per-frame update of those meshes costs);
// the goal is a rebuild of at most three times the copy.
#include <algorithm>
#include <array>

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"
#include "player/flipbook/Cover.h"

namespace {

using FlipBook::Cover;

void BM_PageBlockRebuildMidTurn(benchmark::State& state) {
    Cover cover;
    cover.progress = 0.0f;
    cover.bookProgress = 0.5f;
    cover.Update();
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.01f;
        if (t >= 0.99f) t = 0.01f;
        cover.pagesProgress = t;
        cover.bookProgress = 0.4f + 0.2f * t;
        benchmark::DoNotOptimize(cover.Update());
        benchmark::DoNotOptimize(cover.flippingVertices.data());
    }
}
BENCHMARK(BM_PageBlockRebuildMidTurn);

// The stacks and visible pages alone (the cover opening over a resting page block).
void BM_PageBlockRebuildResting(benchmark::State& state) {
    Cover cover;
    cover.progress = 0.0f;
    cover.Update();
    float b = 0.0f;
    for (auto _ : state) {
        b += 0.01f;
        if (b > 1.0f) b = 0.0f;
        cover.bookProgress = b;
        benchmark::DoNotOptimize(cover.Update());
        benchmark::DoNotOptimize(cover.pageVertices.data());
    }
}
BENCHMARK(BM_PageBlockRebuildResting);

void BM_CopyPageBlockArrays(benchmark::State& state) {
    Cover source;
    source.progress = 0.0f;
    source.pagesProgress = 0.5f;
    source.Update();
    static std::array<engine::Vector3, Cover::PAGE_BLOCK_VERTICES> pages;
    static std::array<engine::Vector2, Cover::PAGE_BLOCK_VERTICES> pageUVs;
    static std::array<engine::Vector3, Cover::FLIPPING_VERTICES> flipping;
    for (auto _ : state) {
        std::copy(source.pageVertices.begin(), source.pageVertices.end(), pages.begin());
        std::copy(source.pageUVs.begin(), source.pageUVs.end(), pageUVs.begin());
        std::copy(source.flippingVertices.begin(), source.flippingVertices.end(), flipping.begin());
        benchmark::DoNotOptimize(pages.data());
        benchmark::DoNotOptimize(pageUVs.data());
        benchmark::DoNotOptimize(flipping.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyPageBlockArrays);

}  // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("page block and turning page rebuild mid-turn / copying their arrays",
                       "BM_PageBlockRebuildMidTurn", "BM_CopyPageBlockArrays", "peer, goal at most 3x");
        reporter.Ratio("resting page block rebuild / copying the arrays", "BM_PageBlockRebuildResting",
                       "BM_CopyPageBlockArrays", "peer, goal at most 3x");
    });
}
