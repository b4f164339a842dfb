#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Entity;
class Transform;

// What a ray met: the collider, where, the surface normal there and how far along the ray.
// Mesh colliders also report the triangle and its texture coordinate at the point.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Vector2 textureCoord;            // interpolated first texture coordinate (mesh colliders with uvs)
    Vector3 barycentricCoordinate;   // weights of the triangle's three corners (mesh colliders)
    int triangleIndex = -1;          // mesh colliders only

    Entity* entity() const;
    Transform* transform() const;
};

// Whether a query sees trigger colliders: as Physics::queriesHitTriggers says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

}  // namespace engine
