// A touch's ray cast against a page of 500 mesh colliders (each a double-sided 4 x 4 grid of
// quads, 64 triangles), as the scene raycaster asks it: nearest eight hits.
//   Physics:    Physics::RaycastNonAlloc, which skips colliders whose world bounds the ray misses
//               (or meets beyond the farthest of eight hits already found) and keeps the eight
//               nearest hits, one per collider.
//   BruteForce: the peer doing the same work on plain arrays: the same bounds test on each
//               collider's world box, then every triangle of the collider already in world space,
//               the nearest hit of each collider kept in the same nearest-eight buffer. Both report
//               hits per cast, which must agree.
// Goal: the physics cast stays under 0.5 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/math/Bounds.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

namespace {

using namespace engine;

constexpr int kColliders = 500;
constexpr int kGrid = 4;

struct GridMesh {
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
};

GridMesh MakeGrid() {
    GridMesh g;
    for (int y = 0; y <= kGrid; ++y)
        for (int x = 0; x <= kGrid; ++x)
            g.vertices.push_back({x / float(kGrid) - 0.5f, y / float(kGrid) - 0.5f, 0.0f});
    auto at = [](int x, int y) { return y * (kGrid + 1) + x; };
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            int a = at(x, y), b = at(x, y + 1), c = at(x + 1, y + 1), d = at(x + 1, y);
            for (int32_t i : {a, b, c, a, c, d}) g.triangles.push_back(i);
            for (int32_t i : {b, a, c, c, a, d}) g.triangles.push_back(i);  // turned over
        }
    return g;
}

struct Page {
    // For the peer: each collider's world box and its triangles' corners in world space.
    struct Plain {
        Bounds bounds;
        std::vector<Vector3> corners;
    };
    std::vector<Plain> plain;
    std::vector<Ray> rays;

    Page() {
        Engine::Instance().Reset();
        GridMesh grid = MakeGrid();
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> x(-17, 17), y(-10, 10), z(-5, 5), s(0.5f, 3.0f), turn(0, 360);
        for (int i = 0; i < kColliders; ++i) {
            Entity* e = Entity::Create("mesh");
            e->transform().SetPosition({x(rng), y(rng), z(rng)});
            e->transform().SetLocalEulerAngles({0, 0, turn(rng)});
            float size = s(rng);
            e->transform().SetLocalScale({size, size, 1});
            auto* collider = e->AddBehaviour<MeshCollider>();
            collider->SetMesh(grid.vertices, grid.triangles);
            Plain p;
            for (int32_t index : grid.triangles) p.corners.push_back(e->transform().TransformPoint(grid.vertices[index]));
            p.bounds = collider->bounds();
            plain.push_back(std::move(p));
        }
        // Rays from an orthographic camera in front of the page, through random screen points.
        for (int i = 0; i < 256; ++i) rays.emplace_back(Vector3(x(rng), y(rng), -20), Vector3(0, 0, 1));
    }
};

Page& SharedPage() {
    static Page page;
    return page;
}

void Physics(benchmark::State& state) {
    Page& page = SharedPage();
    std::array<RaycastHit, 8> hits;
    size_t next = 0;
    int found = 0;
    for (auto _ : state) {
        const Ray& ray = page.rays[next++ % page.rays.size()];
        found += Physics::RaycastNonAlloc(ray, hits, 1000.0f);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits/cast"] = benchmark::Counter(found / double(state.iterations()));
}

// The nearest front-facing hit of one collider's world triangles within `limit`, or -1.
float NearestTriangle(const Ray& ray, const std::vector<Vector3>& t, float limit) {
    float best = -1.0f;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 e1 = t[i + 1] - t[i], e2 = t[i + 2] - t[i];
        Vector3 p = Vector3::Cross(ray.direction, e2);
        float det = Vector3::Dot(e1, p);
        if (!(det > 1e-30f)) continue;
        float inv = 1.0f / det;
        Vector3 tv = ray.origin - t[i];
        float u = Vector3::Dot(tv, p) * inv;
        if (u < 0.0f || u > 1.0f) continue;
        Vector3 q = Vector3::Cross(tv, e1);
        float v = Vector3::Dot(ray.direction, q) * inv;
        if (v < 0.0f || u + v > 1.0f) continue;
        float d = Vector3::Dot(e2, q) * inv;
        if (d >= 0.0f && d <= limit && (best < 0.0f || d < best)) best = d;
    }
    return best;
}

void BruteForce(benchmark::State& state) {
    Page& page = SharedPage();
    std::array<float, 8> nearest;
    constexpr int capacity = static_cast<int>(nearest.size());
    size_t next = 0;
    int found = 0;
    for (auto _ : state) {
        const Ray& ray = page.rays[next++ % page.rays.size()];
        int count = 0;
        for (const Page::Plain& c : page.plain) {
            const float limit = count == capacity ? nearest[capacity - 1] : 1000.0f;
            float enter;
            if (!c.bounds.IntersectRay(ray, enter) || enter > limit) continue;
            const float d = NearestTriangle(ray, c.corners, limit);
            if (d < 0.0f) continue;
            int at = count < capacity ? count : capacity - 1;
            if (count < capacity) ++count;
            while (at > 0 && nearest[at - 1] > d) {
                nearest[at] = nearest[at - 1];
                --at;
            }
            nearest[at] = d;
        }
        found += count;
        benchmark::DoNotOptimize(nearest);
    }
    state.counters["hits/cast"] = benchmark::Counter(found / double(state.iterations()));
}

BENCHMARK(Physics)->Unit(benchmark::kMicrosecond);
BENCHMARK(BruteForce)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
