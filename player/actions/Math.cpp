/*
 * Projects a point onto a segment and clamps the result to its ends.
 */
#include "player/actions/Math.h"

#include <algorithm>

namespace ViziVuzuza::Misc {

engine::Vector3 Math::FindClosestPointToLine(const engine::Vector3& start, const engine::Vector3& end,
                                             const engine::Vector3& point) {
    const engine::Vector3 d = end - start;
    const float length = d.Magnitude();
    if (!(length > 0.0f)) return start;
    const engine::Vector3 u = d * (1.0f / length);
    // For a segment from (0,0,0) to (10,0,0), point (12,5,0) projects to 12, clamped to 10: the
    // end.
    const float t = std::clamp(engine::Vector3::Dot(point - start, u), 0.0f, length);
    return start + u * t;
}

}  // namespace ViziVuzuza::Misc
