// A maze route search on a large grid: the search object against the two searches a programmer
// would otherwise write, on the same grid and the same corners, in one run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <queue>
#include <random>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "player/minigames/SpatialAStar.h"

namespace {

// Searches one seeded 256 by 256 maze from corner to corner in three ways and prints how the
// search object compares with the two peers. The maze is built once and kept in two forms, cell
// objects for SpatialAStar and a flat byte array for the peers, both indexed as x + y * kSide. All
// three move only up, down, left and right. The peers' distance and mark arrays are allocated
// before timing, but resetting them is part of every timed search. Each benchmark reports the
// length of its last route as route_cells.
constexpr int kSide = 256;

struct Cell : Pathfinding::IPathNode<int> {
    bool wall = false;
    float IsWalkable(int) const override { return wall ? 0.0f : 1.0f; }
    // Ruling out diagonals keeps the search to the same four neighbours the peers look at.
    bool CanPassDiagonally(int) const override { return false; }
};

// 30% walls, seeded; the two corners are open and joined (checked once by the breadth-first
// search below).
struct Field {
    std::vector<Cell> cells = std::vector<Cell>(kSide * kSide);
    std::vector<uint8_t> walls = std::vector<uint8_t>(kSide * kSide);
    // columns[x][y] points into cells, so cells must not be resized after construction, and a
    // copied Field would still point at the cells of its source.
    std::vector<std::vector<Cell*>> columns;
    Field() {
        std::mt19937 rng(256);
        std::bernoulli_distribution wall(0.3);
        for (int i = 0; i < kSide * kSide; ++i) walls[static_cast<size_t>(i)] = wall(rng);
        // Cleared after all the draws, so opening the corners does not shift the random sequence
        // for the other cells. The indices are 0 and 65535.
        walls[0] = walls[kSide * kSide - 1] = 0;
        columns.assign(kSide, std::vector<Cell*>(kSide));
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y) {
                Cell& c = cells[static_cast<size_t>(x + y * kSide)];
                c.wall = walls[static_cast<size_t>(x + y * kSide)];
                columns[static_cast<size_t>(x)][static_cast<size_t>(y)] = &c;
            }
    }
};

const Field& TheField() {
    static const Field field;
    return field;
}

// Plain breadth-first search: the number of route cells, 0 when unreachable.
int BreadthFirst(const std::vector<uint8_t>& walls, std::vector<int>& dist, std::vector<int>& queue) {
    const int end = kSide * kSide - 1;
    // dist is also the visited mark: 0 means not reached, which is why the start gets 1. Its
    // neighbours 1 and 256 then get 2, so the value counts cells including both ends; without
    // walls the far corner would get 511.
    std::fill(dist.begin(), dist.end(), 0);
    queue.clear();
    queue.push_back(0);
    dist[0] = 1;
    // Entries are never removed; head just moves on. A cell enters at most once, so the 65,536
    // places reserved by the caller are enough and the vector does not reallocate.
    for (size_t head = 0; head < queue.size(); ++head) {
        const int c = queue[head];
        const int x = c % kSide, y = c / kSide;
        // Neighbours off the grid become -1. The x tests matter because the index alone would wrap
        // between rows: cell 256 is (0, 1), and 256 - 1 is (255, 0) at the other side.
        const int next[4] = {y > 0 ? c - kSide : -1, x > 0 ? c - 1 : -1, x + 1 < kSide ? c + 1 : -1, y + 1 < kSide ? c + kSide : -1};
        for (int n : next) {
            if (n < 0 || walls[static_cast<size_t>(n)] || dist[static_cast<size_t>(n)]) continue;
            dist[static_cast<size_t>(n)] = dist[static_cast<size_t>(c)] + 1;
            // Cells are reached in order of distance, so the first arrival is already a shortest
            // route.
            if (n == end) return dist[static_cast<size_t>(n)];
            queue.push_back(n);
        }
    }
    return 0;
}

// A* on std::priority_queue: an improved cell is pushed again and stale entries are skipped when
// popped.
struct LazyEntry {
    float f;
    int cell;
    // Reversed because std::priority_queue puts the largest entry on top: with this order an f of
    // 510 comes out before 512.
    bool operator<(const LazyEntry& o) const { return f > o.f; }
};
int LazyHeapAStar(const std::vector<uint8_t>& walls, std::vector<float>& g, std::vector<int>& from, std::vector<uint8_t>& closed,
                  std::vector<LazyEntry>& storage) {
    const int end = kSide * kSide - 1;
    std::fill(g.begin(), g.end(), 1e30f);
    std::fill(closed.begin(), closed.end(), 0);
    storage.clear();
    std::priority_queue<LazyEntry, std::vector<LazyEntry>> open(std::less<LazyEntry>(), std::move(storage));
    // Steps to the far corner if there were no walls, 510 from the start. It never exceeds the
    // real distance and changes by exactly 1 per step, so a cell's cost is final once it is
    // closed.
    auto h = [](int c) { return static_cast<float>(std::abs(c % kSide - (kSide - 1)) + std::abs(c / kSide - (kSide - 1))); };
    g[0] = 0;
    // Ends the walk back in the counting loop. The rest of from needs no reset, since a cell's
    // entry is written before it can be read.
    from[0] = -1;
    open.push({h(0), 0});
    int cells = 0;
    while (!open.empty()) {
        const int c = open.top().cell;
        open.pop();
        // A cell pushed again at a lower cost leaves its older entry in the heap; that one
        // surfaces later and is dropped here.
        if (closed[static_cast<size_t>(c)]) continue;
        if (c == end) {
            // Counts from the goal back through the start, so the result matches BreadthFirst. If
            // the heap runs empty first, cells stays 0.
            for (int n = c; n >= 0; n = from[static_cast<size_t>(n)]) ++cells;
            break;
        }
        closed[static_cast<size_t>(c)] = 1;
        const int x = c % kSide, y = c / kSide;
        const int next[4] = {y > 0 ? c - kSide : -1, x > 0 ? c - 1 : -1, x + 1 < kSide ? c + 1 : -1, y + 1 < kSide ? c + kSide : -1};
        for (int n : next) {
            if (n < 0 || walls[static_cast<size_t>(n)] || closed[static_cast<size_t>(n)]) continue;
            const float t = g[static_cast<size_t>(c)] + 1;
            // Equal costs are refused too, so a second route of the same length adds no heap
            // entry.
            if (t >= g[static_cast<size_t>(n)]) continue;
            g[static_cast<size_t>(n)] = t;
            from[static_cast<size_t>(n)] = c;
            // Moving from cell 0 to cell 1 gives 1 + 509, still 510, while a step away from the
            // goal raises f by 2.
            open.push({t + h(n), n});
        }
    }
    return cells;
}

void SpatialAStarCornerToCorner(benchmark::State& state) {
    const Field& field = TheField();
    // Created once before the loop, so its construction is not timed.
    auto search = Pathfinding::SpatialAStar<Cell, int>::Create(field.columns);
    std::vector<Cell*> path;
    for (auto _ : state) {
        search->Search(0, 0, kSide - 1, kSide - 1, 0, path);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["route_cells"] = static_cast<double>(path.size());
}

void BreadthFirstCornerToCorner(benchmark::State& state) {
    const Field& field = TheField();
    std::vector<int> dist(kSide * kSide), queue;
    queue.reserve(kSide * kSide);
    int cells = 0;
    for (auto _ : state) {
        cells = BreadthFirst(field.walls, dist, queue);
        benchmark::DoNotOptimize(cells);
    }
    state.counters["route_cells"] = cells;
}

void LazyHeapAStarCornerToCorner(benchmark::State& state) {
    const Field& field = TheField();
    std::vector<float> g(kSide * kSide);
    std::vector<int> from(kSide * kSide);
    std::vector<uint8_t> closed(kSide * kSide);
    std::vector<LazyEntry> storage;
    int cells = 0;
    for (auto _ : state) {
        cells = LazyHeapAStar(field.walls, g, from, closed, storage);
        benchmark::DoNotOptimize(cells);
    }
    state.counters["route_cells"] = cells;
}

}  // namespace

BENCHMARK(SpatialAStarCornerToCorner)->Unit(benchmark::kMicrosecond);
BENCHMARK(BreadthFirstCornerToCorner)->Unit(benchmark::kMicrosecond);
BENCHMARK(LazyHeapAStarCornerToCorner)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        // Both ratios have the search object first, as the titles do, and refer to the benchmarks
        // by their registered function names.
        reporter.Ratio("A* 256x256, 30% walls / plain breadth-first search", "SpatialAStarCornerToCorner",
                       "BreadthFirstCornerToCorner", "peer, goal at most 1x");
        reporter.Ratio("A* 256x256, 30% walls / binary-heap A* with lazy deletion", "SpatialAStarCornerToCorner",
                       "LazyHeapAStarCornerToCorner", "peer, goal at most 1.2x");
    });
}
