#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/Gjk.h"

namespace engine {

// A convex collider seen by the GJK queries through its own support mapping. Holds a reference:
// lives only for the query it is made for.
class ColliderShape : public ConvexShape {
public:
    explicit ColliderShape(const Collider& c) : c_(c) {}
    Vector3 Support(const Vector3& d) const override { return c_.Support(d); }

private:
    const Collider& c_;
};

}  // namespace engine
