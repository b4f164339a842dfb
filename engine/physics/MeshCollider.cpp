/*
 * Stores a mesh in local space and answers support, triangle and ray queries on it, either as a
 * convex hull or as a surface of one-sided triangles. Calls that alter the vertices end in
 * RecomputeBounds, which also marks the shape changed so that worldVertices rebuilds its world
 * copy when next asked. Support and WorldTriangle read that copy, while RaycastTriangles takes the
 * ray into local space and reads the stored vertices directly. Indices are checked once, in
 * SetMesh; the later code relies on that and indexes without checks.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/Gjk.h"

namespace engine {

bool MeshCollider::SetMesh(std::span<const Vector3> vertices, std::span<const int32_t> triangles,
                           std::span<const Vector2> uv) {
    // Rounds down to whole triangles: 7 indices give 7 - 1 = 6. The loop checks just those 6, so a
    // bad value in the dropped tail does not cause a refusal.
    size_t usable = triangles.size() - triangles.size() % 3;
    for (size_t i = 0; i < usable; ++i) {
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size()) {
            Log::Error("MeshCollider: triangle index " + std::to_string(triangles[i]) + " out of range for " +
                       std::to_string(vertices.size()) + " vertices");
            return false;
        }
    }
    // uv_ is read with the same indices as vertices_, so a shorter list would be overrun in
    // RaycastTriangles.
    if (!uv.empty() && uv.size() != vertices.size()) {
        Log::Error("MeshCollider: " + std::to_string(uv.size()) + " texture coordinates for " +
                   std::to_string(vertices.size()) + " vertices");
        return false;
    }
    // Both checks must stay ahead of this first write, or a refused call would leave a
    // half-replaced mesh.
    vertices_.assign(vertices.begin(), vertices.end());
    triangles_.assign(triangles.begin(), triangles.begin() + static_cast<std::ptrdiff_t>(usable));
    uv_.assign(uv.begin(), uv.end());
    RecomputeBounds();
    return true;
}

bool MeshCollider::SetVertices(std::span<const Vector3> vertices) {
    // An equal count keeps the stored indices and uv_ valid, so neither needs checking again.
    if (vertices.size() != vertices_.size()) {
        Log::Error("MeshCollider: " + std::to_string(vertices.size()) + " new positions for " +
                   std::to_string(vertices_.size()) + " vertices");
        return false;
    }
    vertices_.assign(vertices.begin(), vertices.end());
    RecomputeBounds();
    return true;
}

void MeshCollider::ClearMesh() {
    vertices_.clear();
    triangles_.clear();
    uv_.clear();
    RecomputeBounds();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex_ == convex) return;
    convex_ = convex;
    // localBounds_ can stay as it is, since the hull has the same extents as its vertices.
    MarkShapeChanged();
}

void MeshCollider::RecomputeBounds() {
    if (vertices_.empty()) {
        localBounds_ = Bounds();
    } else {
        // Starts from a real vertex rather than zero: x values 5 and 7 must give 5..7, not 0..7.
        Vector3 mn = vertices_[0], mx = vertices_[0];
        for (const Vector3& v : vertices_) {
            mn = Vector3::Min(mn, v);
            mx = Vector3::Max(mx, v);
        }
        localBounds_.SetMinMax(mn, mx);
    }
    MarkShapeChanged();
}

// Const, yet it rewrites a mutable cache: a reference obtained earlier shows the new positions
// once a later call has refreshed them.
const std::vector<Vector3>& MeshCollider::worldVertices() const {
    if (Changed(worldStamp_)) {
        const Matrix4x4& m = localToWorld();
        worldVertices_.resize(vertices_.size());
        for (size_t i = 0; i < vertices_.size(); ++i) worldVertices_[i] = m.MultiplyPoint3x4(vertices_[i]);
    }
    return worldVertices_;
}

Vector3 MeshCollider::Support(const Vector3& direction) const {
    const std::vector<Vector3>& w = worldVertices();
    if (w.empty()) return transform().position();
    // A linear scan; the strict comparison below keeps the lowest index on ties, so a zero
    // direction yields vertex 0.
    size_t best = 0;
    float bestDot = Vector3::Dot(w[0], direction);
    for (size_t i = 1; i < w.size(); ++i) {
        float d = Vector3::Dot(w[i], direction);
        if (d > bestDot) {
            bestDot = d;
            best = i;
        }
    }
    return w[best];
}

// The caller keeps index within 0..triangleCount() - 1; index 2 reads slots 6, 7 and 8.
void MeshCollider::WorldTriangle(int index, Vector3& a, Vector3& b, Vector3& c) const {
    const std::vector<Vector3>& w = worldVertices();
    a = w[triangles_[index * 3]];
    b = w[triangles_[index * 3 + 1]];
    c = w[triangles_[index * 3 + 2]];
}

bool MeshCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    if (vertices_.empty()) return false;
    if (!convex_) return RaycastTriangles(ray, maxDistance, hit);
    float scale = bounds().size().Magnitude();
    float distance;
    Vector3 normal;
    if (!Gjk::Raycast(ColliderShape(*this), ray, maxDistance, scale, distance, normal)) return false;
    hit.distance = distance;
    hit.point = ray.GetPoint(distance);
    hit.normal = normal;
    return true;
}

bool MeshCollider::RaycastTriangles(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vector3 o, d;
    // t below is compared with maxDistance and passed to ray.GetPoint, so d must keep the length
    // the transform gives it. Under a uniform scale of 2 a unit world direction becomes 0.5 long,
    // and a triangle 4 local units away gives t = 8, the world distance.
    LocalRay(ray, o, d);
    // A mirroring transform turns every triangle over.
    const Matrix4x4& m = localToWorld();
    // Determinant of the upper 3x3 part; a scale of (-1, 1, 1) gives -1, so facing flips both the
    // front test and the final normal.
    float det3 = m.m[0] * (m.m[5] * m.m[10] - m.m[9] * m.m[6]) - m.m[4] * (m.m[1] * m.m[10] - m.m[9] * m.m[2]) +
                 m.m[8] * (m.m[1] * m.m[6] - m.m[5] * m.m[2]);
    const float facing = det3 < 0.0f ? -1.0f : 1.0f;
    float best = maxDistance;
    int bestTriangle = -1;
    float bestU = 0.0f, bestV = 0.0f;
    const size_t count = triangles_.size();
    for (size_t i = 0; i < count; i += 3) {
        const Vector3& a = vertices_[triangles_[i]];
        const Vector3& b = vertices_[triangles_[i + 1]];
        const Vector3& c = vertices_[triangles_[i + 2]];
        Vector3 e1 = b - a, e2 = c - a;
        Vector3 p = Vector3::Cross(d, e2);
        float det = Vector3::Dot(e1, p);
        // det > 0: the ray meets the front (Cross(e1, e2) faces against the ray).
        if (!(det * facing > 1e-30f)) continue;
        float inv = 1.0f / det;
        Vector3 tv = o - a;
        // u and v are the weights of corners b and c; the hit lies inside when both are at least 0
        // and their sum is at most 1.
        float u = Vector3::Dot(tv, p) * inv;
        if (u < 0.0f || u > 1.0f) continue;
        Vector3 q = Vector3::Cross(tv, e1);
        float v = Vector3::Dot(d, q) * inv;
        if (v < 0.0f || u + v > 1.0f) continue;
        float t = Vector3::Dot(e2, q) * inv;
        // Of two triangles at the same distance the first listed wins.
        if (t < 0.0f || t > best || (bestTriangle >= 0 && t >= best)) continue;
        best = t;
        bestTriangle = static_cast<int>(i / 3);
        bestU = u;
        bestV = v;
    }
    if (bestTriangle < 0) return false;
    size_t i = static_cast<size_t>(bestTriangle) * 3;
    const Vector3& a = vertices_[triangles_[i]];
    const Vector3& b = vertices_[triangles_[i + 1]];
    const Vector3& c = vertices_[triangles_[i + 2]];
    hit.distance = best;
    hit.point = ray.GetPoint(best);
    hit.normal = NormalToWorld(Vector3::Cross(b - a, c - a)) * facing;
    hit.triangleIndex = bestTriangle;
    // Weights in the order a, b, c: u = 0.25 and v = 0.5 leave 0.25 for a. The texture coordinate
    // is blended with the same three.
    hit.barycentricCoordinate = Vector3(1.0f - bestU - bestV, bestU, bestV);
    if (!uv_.empty()) {
        const Vector2& ta = uv_[triangles_[i]];
        const Vector2& tb = uv_[triangles_[i + 1]];
        const Vector2& tc = uv_[triangles_[i + 2]];
        float w0 = 1.0f - bestU - bestV;
        hit.textureCoord = Vector2(ta.x * w0 + tb.x * bestU + tc.x * bestV, ta.y * w0 + tb.y * bestU + tc.y * bestV);
    }
    return true;
}

}  // namespace engine
