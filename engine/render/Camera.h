#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/CameraView.h"
#include "engine/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { SolidColor = 0, Depth = 1, Nothing = 2 };

// Looks along its entity's +Z (left-handed, Y up). While enabled and active it draws every frame:
// cameras go by rising depth, each into its target (a render texture, or the frame), each drawing
// only the layers in its culling mask.
//
// Screen coordinates are target pixels with the origin at the bottom left; a screen or viewport
// point's z is the distance in world units along the camera's forward axis. Viewport coordinates
// are 0..1 over the camera's rect.
class Camera : public Behaviour {
public:
    Camera() = default;
    Camera(const Camera& other) = default;

    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    uint32_t cullingMask = 0xffffffffu;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    Rect rect{0, 0, 1, 1};  // normalised part of the target it draws into

    RenderTexture* targetTexture() const { return target_.get(); }
    void SetTargetTexture(RenderTexture* texture) { target_ = Handle<RenderTexture>(texture); }

    // Width over height of the camera's pixel rect unless set; ResetAspect goes back to that.
    float aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_ = 0.0f; }

    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;
    int targetWidth() const;
    int targetHeight() const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().Inverse(); }
    Matrix4x4 projectionMatrix() const;
    CameraView MakeView() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // A ray from the near plane through the point (for orthographic cameras, along forward).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // The first enabled camera tagged "MainCamera", else nullptr.
    static Camera* main();
    // Enabled cameras in drawing order (depth, then the order they were enabled).
    static std::vector<Camera*> allCameras();

    // Fired around each camera's drawing, every frame.
    static Event<Camera*>& onPreRender();
    static Event<Camera*>& onPostRender();

    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<Camera>(*this); }

private:
    Handle<RenderTexture> target_;
    float aspect_ = 0.0f;
};

}  // namespace engine
