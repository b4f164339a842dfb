#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

// A convex set given by its support mapping: the farthest point along a direction.
class ConvexShape {
public:
    virtual ~ConvexShape() = default;
    virtual Vector3 Support(const Vector3& direction) const = 0;
};

// Queries on convex shapes by the Gilbert-Johnson-Keerthi method, which needs nothing but the
// support mappings. `scale` is a length typical of the shapes; tolerances are taken relative to it.
class Gjk {
public:
    // True when the shapes touch or overlap.
    static bool Intersect(const ConvexShape& a, const ConvexShape& b, float scale);
    // First point where the ray enters the shape, within maxDistance. A ray starting inside the
    // shape is not a hit. The normal is the outward surface normal there (unit).
    static bool Raycast(const ConvexShape& shape, const Ray& ray, float maxDistance, float scale, float& distance,
                        Vector3& normal);
};

}  // namespace engine
