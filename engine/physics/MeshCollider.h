#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/physics/Collider.h"

namespace engine {

// A triangle mesh in the entity's local space.
// Not convex: a surface of one-sided triangles; a ray hits a triangle only from its front, the side
// from which its corners a, b, c run clockwise (the side Cross(b - a, c - a) points to). A mesh
// meant to be hit from both sides lists each triangle twice, once turned over.
// Convex: the solid convex hull of the vertices (triangles are then not needed).
class MeshCollider : public Collider {
public:
    // Copies the data. Refused with a log line (and false, the old mesh kept) when an index is out
    // of range or uvs are given but not one per vertex. Trailing indices short of a triangle are
    // dropped.
    bool SetMesh(std::span<const Vector3> vertices, std::span<const int32_t> triangles,
                 std::span<const Vector2> uv = {});
    // New positions for the same vertices (animated meshes); refused when the count differs.
    bool SetVertices(std::span<const Vector3> vertices);
    void ClearMesh();

    bool convex() const { return convex_; }
    void SetConvex(bool convex);

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int32_t>& triangles() const { return triangles_; }
    int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    bool empty() const { return vertices_.empty() || (!convex_ && triangles_.empty()); }

    bool isConvexShape() const override { return convex_; }
    Vector3 Support(const Vector3& direction) const override;
    // The corners of one triangle in world space.
    void WorldTriangle(int index, Vector3& a, Vector3& b, Vector3& c) const;
    // Positions in world space (cached until the entity or the mesh moves).
    const std::vector<Vector3>& worldVertices() const;

    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<MeshCollider>(*this); }

protected:
    Bounds LocalBounds() const override { return localBounds_; }
    bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    void RecomputeBounds();
    bool RaycastTriangles(const Ray& ray, float maxDistance, RaycastHit& hit) const;

    std::vector<Vector3> vertices_;
    std::vector<int32_t> triangles_;
    std::vector<Vector2> uv_;
    Bounds localBounds_;
    bool convex_ = false;
    mutable std::vector<Vector3> worldVertices_;
    mutable uint64_t worldStamp_ = ~0ull;
};

}  // namespace engine
