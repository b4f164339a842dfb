#pragma once

#include <cstdint>
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Rigidbody;

// A shape on an entity that ray casts and trigger contacts can find. It takes part while it is
// enabled and its entity is active in the hierarchy; its layer is the entity's layer.
class Collider : public Behaviour {
public:
    Collider() = default;
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger) { isTrigger_ = trigger; }

    // The first body on this entity or above it, or nullptr.
    Rigidbody* attachedRigidbody() const;

    // Axis-aligned box around the shape in world space. Ray casts ask every collider for it, so
    // the check that it is still current is inline.
    const Bounds& bounds() const {
        if (entity() && Changed(boundsStamp_)) UpdateBounds();
        return worldBounds_;
    }

    // This collider alone, enabled or not. A ray that starts inside a solid shape does not hit it.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity()) const;

    // True while the physics world can see it (enabled and active).
    bool registered() const { return worldIndex_ >= 0; }

    // Solid convex shapes answer overlap queries through their support mapping; a non-convex mesh
    // answers triangle by triangle.
    virtual bool isConvexShape() const = 0;
    // Farthest point of the shape in world space along the direction (convex shapes only).
    virtual Vector3 Support(const Vector3& direction) const = 0;

    // Call after changing the shape's data, so cached bounds are rebuilt.
    void MarkShapeChanged() { ++shapeVersion_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    virtual Bounds LocalBounds() const = 0;
    // Fills distance, point, normal (unit, world space) and what else the shape knows; the caller
    // sets the collider.
    virtual bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

    // The world ray in the collider's local space, with an unnormalised direction chosen so that a
    // parameter t along it is the world distance t along the world ray.
    void LocalRay(const Ray& ray, Vector3& origin, Vector3& direction) const;
    // A local surface normal as a unit world normal (through the inverse transpose).
    Vector3 NormalToWorld(const Vector3& localNormal) const;

    // World transform of the shape, read through the entity's transform.
    const Matrix4x4& localToWorld() const;
    const Matrix4x4& worldToLocal() const;
    // True when the transform or shape changed since the caller last looked with this stamp.
    bool Changed(uint64_t& stamp) const {
        const uint64_t now = (static_cast<uint64_t>(shapeVersion_) << 32) | entity()->transform().changeCount();
        if (now == stamp) return false;
        stamp = now;
        return true;
    }

private:
    friend class PhysicsWorld;
    void UpdateBounds() const;
    bool isTrigger_ = false;
    int worldIndex_ = -1;
    uint32_t shapeVersion_ = 0;
    mutable uint64_t boundsStamp_ = ~0ull;
    mutable Bounds worldBounds_;
};

}  // namespace engine
