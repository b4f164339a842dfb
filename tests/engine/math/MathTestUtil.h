/*
 * Lets failed math tests print vectors and quaternions as numbers, and adds gmock matchers that
 * compare them with a tolerance.
 */
#pragma once

#include <gmock/gmock.h>

#include <cmath>
#include <ostream>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// Lives in the namespace of Vector3 so that gtest finds it by argument lookup.
inline std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace engine

// The tolerance holds for each axis separately, not for the distance.
MATCHER_P2(NearVec, expected, tolerance, "") {
    return std::fabs(arg.x - expected.x) <= tolerance && std::fabs(arg.y - expected.y) <= tolerance &&
           std::fabs(arg.z - expected.z) <= tolerance;
}

// Same rotation: q and -q describe one orientation.
MATCHER_P2(SameRotation, expected, tolerance, "") {
    // For unit quaternions this is the cosine of half the angle between them; a tolerance of 1e-5
    // allows about half a degree.
    float d = std::fabs(arg.x * expected.x + arg.y * expected.y + arg.z * expected.z + arg.w * expected.w);
    return d >= 1.0f - tolerance;
}
