#pragma once

#include <cstdint>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class RenderTexture;

// What one pass of drawing sees: a camera's matrices and target, or (camera == nullptr) the
// screen overlay pass, whose space is target pixels with the origin at the bottom left.
struct CameraView {
    const Camera* camera = nullptr;
    RenderTexture* target = nullptr;  // nullptr: the frame
    Matrix4x4 view;                   // world to camera (camera looks down -z here, GL style)
    Matrix4x4 projection;
    Matrix4x4 viewProjection;
    Vector3 position;
    Vector3 forward{0, 0, 1};
    bool orthographic = true;
    uint32_t cullingMask = 0xffffffffu;
    int targetWidth = 0;
    int targetHeight = 0;
    int viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;

    // Sorting distance of a world point: depth along the view direction for orthographic views,
    // squared distance from the camera otherwise (both grow away from the viewer).
    float SortDistance(const Vector3& world) const {
        if (orthographic) return Vector3::Dot(world - position, forward);
        return (world - position).SqrMagnitude();
    }
};

}  // namespace engine
