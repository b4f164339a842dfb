#pragma once

#include "engine/math/Vector3.h"

namespace ViziVuzuza::Misc {

class Math {
public:
    // The point of the segment start..end nearest to point; start itself for a segment of no length.
    static engine::Vector3 FindClosestPointToLine(const engine::Vector3& start, const engine::Vector3& end,
                                                  const engine::Vector3& point);
};

}  // namespace ViziVuzuza::Misc
