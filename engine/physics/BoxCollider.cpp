/*
 * Answers support and ray queries for a box given by a local centre and size. Support works in
 * world space with the matrix columns, while RaycastShape brings the ray into local space, where
 * the box is aligned to the axes. Both setters mark the shape as changed, so the base class
 * refreshes its cached bounds on the next request.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace engine {

void BoxCollider::SetCenter(const Vector3& center) {
    center_ = center;
    MarkShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
    size_ = Vector3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z));
    MarkShapeChanged();
}

Vector3 BoxCollider::Support(const Vector3& direction) const {
    const Matrix4x4& m = localToWorld();
    Vector3 p = m.MultiplyPoint3x4(center_);
    Vector3 half = size_ * 0.5f;
    // Each scaled column is a half edge in world space, and the sign of its dot product picks the
    // farther side. Only signs matter, so the direction need not have unit length.
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 a(m.m[axis * 4] * half[axis], m.m[axis * 4 + 1] * half[axis], m.m[axis * 4 + 2] * half[axis]);
        p += Vector3::Dot(a, direction) >= 0.0f ? a : -a;
    }
    return p;
}

bool BoxCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vector3 o, d;
    LocalRay(ray, o, d);
    Vector3 mn = center_ - size_ * 0.5f, mx = center_ + size_ * 0.5f;
    // Slab test in local space; the entering face gives the normal.
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        float oa = o[axis], da = d[axis];
        if (std::fabs(da) < 1e-12f) {
            if (oa < mn[axis] || oa > mx[axis]) return false;
            continue;
        }
        // These are world distances, because LocalRay leaves the direction unnormalised. For a
        // unit box at the origin, a ray from x = -2 along +x enters at 1.5 and leaves at 2.5.
        float t1 = (mn[axis] - oa) / da, t2 = (mx[axis] - oa) / da;
        float sign = -1.0f;  // entering through the low face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = axis;
            enterSign = sign;
        }
        if (t2 < tExit) tExit = t2;
        if (tEnter > tExit) return false;
    }
    // Starting inside (or on the far side) is not a hit.
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxDistance) return false;
    Vector3 n;
    n[enterAxis] = enterSign;
    hit.distance = tEnter;
    hit.point = ray.GetPoint(tEnter);
    hit.normal = NormalToWorld(n);
    return true;
}

}  // namespace engine
