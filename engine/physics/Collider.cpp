/*
 * Connects a shape to the physics world and does the work that all shapes share. Enabling and
 * disabling add and remove the collider, and Raycast wraps the shape's own RaycastShape with
 * common checks. Shapes use LocalRay to enter local space and NormalToWorld to return from it.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Registration and cached bounds are not copied: the copy starts outside the physics world, with a
// stamp that forces its bounds to be computed.
Collider::Collider(const Collider& other) : Behaviour(other), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
    if (worldIndex_ >= 0) PhysicsWorld::Instance().Remove(this);
}

void Collider::OnEnable() { PhysicsWorld::Instance().Add(this); }

void Collider::OnDisable() { PhysicsWorld::Instance().Remove(this); }

Rigidbody* Collider::attachedRigidbody() const {
    Entity* e = entity();
    return e ? e->GetBehaviourInParent<Rigidbody>(true) : nullptr;
}

const Matrix4x4& Collider::localToWorld() const { return transform().localToWorldMatrix(); }

const Matrix4x4& Collider::worldToLocal() const { return transform().worldToLocalMatrix(); }

// A unit cube turned 45 degrees about z gets half sizes of about 0.707 in x and y, and 0.5 in z.
void Collider::UpdateBounds() const {
    Bounds local = LocalBounds();
    const Matrix4x4& m = localToWorld();
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e = local.extents;
    // Each world axis reaches as far as the absolute matrix rows take the local half sizes.
    Vector3 we(std::fabs(m.m[0]) * e.x + std::fabs(m.m[4]) * e.y + std::fabs(m.m[8]) * e.z,
               std::fabs(m.m[1]) * e.x + std::fabs(m.m[5]) * e.y + std::fabs(m.m[9]) * e.z,
               std::fabs(m.m[2]) * e.x + std::fabs(m.m[6]) * e.y + std::fabs(m.m[10]) * e.z);
    worldBounds_.center = c;
    worldBounds_.extents = we;
}

// The caller's hit is written only on success. The negated comparisons also reject NaN.
bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (!entity() || !(maxDistance > 0.0f)) return false;
    RaycastHit found;
    if (!RaycastShape(ray, maxDistance, found)) return false;
    if (!(found.distance >= 0.0f) || found.distance > maxDistance) return false;
    hit = found;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

void Collider::LocalRay(const Ray& ray, Vector3& origin, Vector3& direction) const {
    const Matrix4x4& inv = worldToLocal();
    origin = inv.MultiplyPoint3x4(ray.origin);
    // Under a uniform scale of 2, a unit world direction becomes 0.5 long, so t = 4 covers 2 local
    // units, which are 4 in the world.
    direction = inv.MultiplyVector(ray.direction);
}

// Under a scale of (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0) before normalising, which
// keeps it perpendicular to the stretched surface.
Vector3 Collider::NormalToWorld(const Vector3& n) const {
    const Matrix4x4& inv = worldToLocal();
    // Column i of the inverse dotted with n is row i of its transpose.
    Vector3 w(inv.m[0] * n.x + inv.m[1] * n.y + inv.m[2] * n.z, inv.m[4] * n.x + inv.m[5] * n.y + inv.m[6] * n.z,
              inv.m[8] * n.x + inv.m[9] * n.y + inv.m[10] * n.z);
    return w.Normalized();
}

Entity* RaycastHit::entity() const { return collider ? collider->entity() : nullptr; }

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace engine
