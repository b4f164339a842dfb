#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class RectTransform;

// Conversions between screen points (pixels, origin bottom left) and UI rectangles. Without a
// camera the screen is the world (screen-space overlay canvases).
class RectTransformUtility {
public:
    // The ray a screen point casts: from the camera, or straight along +z for overlays.
    static Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint);
    // Where the screen point meets the rectangle's plane, in world and in the rectangle's local
    // space; false when the ray runs parallel to the plane or points away from it.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& world);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& local);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* camera);
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world);
};

}  // namespace engine
