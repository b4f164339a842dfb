// The closest point of a path: the spline's projection onto each of its segments against the
// search a programmer would otherwise write, sampling the path densely and keeping the nearest
// sample, over the same 1,000-sample path and the same query points, in one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "player/components/SplineComponent.h"

namespace {

using engine::Vector3;
using ViziVuzuza::Components::SplineComponent;

constexpr int kSamplesPerSegment = 8;  // the sampled search's resolution along each segment

struct Path {
    SplineComponent spline;
    std::vector<Vector3> queries;
    Path() {
        // 20 control points on a wandering loop, 50 samples each: 1,001 samples.
        std::vector<Vector3> control;
        for (int i = 0; i < 20; ++i) {
            const float a = static_cast<float>(i) * 0.314159f;
            control.emplace_back(20 * std::cos(a) + 3 * std::sin(5 * a), 12 * std::sin(a), 0);
        }
        spline.Build(control, 50, false);
        std::mt19937 rng(1000);
        std::uniform_real_distribution<float> x(-26, 26), y(-15, 15);
        for (int i = 0; i < 64; ++i) queries.emplace_back(x(rng), y(rng), 0);
    }
};

const Path& ThePath() {
    static const Path path;
    return path;
}

void SplineClosestPoint(benchmark::State& state) {
    const Path& path = ThePath();
    float sum = 0;
    for (auto _ : state) {
        for (const Vector3& q : path.queries) {
            float index = 0, length = 0, distance = 0;
            path.spline.GetClosestPoint(q, index, length, distance);
            sum += distance;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["samples"] = static_cast<double>(path.spline.points.size());
}

void SampledClosestPoint(benchmark::State& state) {
    const Path& path = ThePath();
    const std::vector<Vector3>& p = path.spline.points;
    float sum = 0;
    for (auto _ : state) {
        for (const Vector3& q : path.queries) {
            float best = std::numeric_limits<float>::max();
            for (size_t i = 0; i + 1 < p.size(); ++i)
                for (int k = 0; k < kSamplesPerSegment; ++k) {
                    const Vector3 s = Vector3::LerpUnclamped(p[i], p[i + 1], static_cast<float>(k) / kSamplesPerSegment);
                    best = std::min(best, (s - q).SqrMagnitude());
                }
            sum += std::sqrt(best);
        }
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(SplineClosestPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(SampledClosestPoint)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("closest point of a 1,000-sample path, 64 queries / sampled search (8 per segment)",
                       "SplineClosestPoint", "SampledClosestPoint", "peer, goal at most 1x");
    });
}
