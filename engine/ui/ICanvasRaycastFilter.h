#pragma once

#include "engine/math/Vector2.h"

namespace engine {

class Camera;

// A behaviour that can refuse pointer hits on the graphics at and below its entity.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

}  // namespace engine
