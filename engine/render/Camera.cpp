/*
 * Turns a camera's settings and its entity's pose into matrices, a pixel viewport and point
 * conversions. World points pass through the view and projection matrices into viewport space, and
 * pixelRect links viewport space to screen pixels; the reverse path inverts the same matrices.
 * Nothing is cached, so each call sees the current transform, target size and settings. Enabling
 * and disabling the component adds it to and removes it from RenderSystem, which supplies the
 * camera lists and the frame size.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace engine {

int Camera::targetWidth() const {
    if (const RenderTexture* t = target_.get()) return t->width();
    return RenderSystem::Instance().frameWidth();
}

int Camera::targetHeight() const {
    if (const RenderTexture* t = target_.get()) return t->height();
    return RenderSystem::Instance().frameHeight();
}

// The edges are rounded, not the size, so cameras that split a target meet without a gap or
// overlap: at width 101, halves split at 0.5 cover 0 to 51 and 51 to 101.
Rect Camera::pixelRect() const {
    const float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    const float x0 = std::clamp(rect.xMin(), 0.0f, 1.0f), x1 = std::clamp(rect.xMax(), 0.0f, 1.0f);
    const float y0 = std::clamp(rect.yMin(), 0.0f, 1.0f), y1 = std::clamp(rect.yMax(), 0.0f, 1.0f);
    return Rect::MinMaxRect(std::round(x0 * w), std::round(y0 * h), std::round(x1 * w), std::round(y1 * h));
}

// At least 1 even for an empty rect, which keeps the division in aspect() valid. MakeView takes
// its viewport from pixelRect instead, so a size of 0 can appear there.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(pixelRect().width)); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(pixelRect().height)); }

float Camera::aspect() const {
    if (aspect_ > 0.0f) return aspect_;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The camera's own pose without scale, inverted, then z mirrored: GL's view space looks down
    // -z while the engine's cameras look down +z.
    const Transform& t = transform();
    // Unit scale keeps a scaled entity from stretching the view. For an unrotated camera at the
    // origin, a point at z 10 ends up at view z -10.
    const Matrix4x4 pose = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one());
    return Matrix4x4::Scale({1, 1, -1}) * pose.Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    const float a = aspect();
    // The width follows from the height: size 5 with aspect 2 spans -10 to 10 across and -5 to 5
    // upwards.
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                                nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

CameraView Camera::MakeView() const {
    CameraView v;
    v.camera = this;
    v.target = target_.get();
    v.view = worldToCameraMatrix();
    v.projection = projectionMatrix();
    // Matrices multiply column vectors, so the view on the right is applied first.
    v.viewProjection = v.projection * v.view;
    v.position = transform().position();
    v.forward = transform().forward();
    v.orthographic = orthographic;
    v.cullingMask = cullingMask;
    v.targetWidth = targetWidth();
    v.targetHeight = targetHeight();
    const Rect r = pixelRect();
    v.viewportX = static_cast<int>(r.x);
    v.viewportY = static_cast<int>(r.y);
    v.viewportWidth = static_cast<int>(r.width);
    v.viewportHeight = static_cast<int>(r.height);
    return v;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Matrix4x4 view = worldToCameraMatrix();
    const Vector4 eye = view * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * eye;
    const float w = std::fabs(clip.w) > 1e-20f ? clip.w : 1e-20f;
    // Maps -1..1 to 0..1, so a point in the centre gives 0.5. View z is negative in front of the
    // camera, so negating it returns the forward distance; a negative result means the point is
    // behind.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // Normalised device x, y from the viewport point; the depth from where a point at that
    // distance in front of the camera projects.
    const Matrix4x4 projection = projectionMatrix();
    // Projecting a point on the view axis gives the depth value for this distance under either
    // projection, since depth doesn't depend on x or y.
    const Vector4 clipDepth = projection * Vector4(0.0f, 0.0f, -viewport.z, 1.0f);
    const float ndcZ = std::fabs(clipDepth.w) > 1e-20f ? clipDepth.z / clipDepth.w : 0.0f;
    const Vector4 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f, ndcZ, 1.0f);
    const Matrix4x4 inverse = (projection * worldToCameraMatrix()).Inverse();
    const Vector4 world = inverse * ndc;
    // Dividing by w undoes the perspective divide; the tiny substitute avoids dividing by zero.
    const float w = std::fabs(world.w) > 1e-20f ? world.w : 1e-20f;
    return {world.x / w, world.y / w, world.z / w};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect r = pixelRect();
    // Points outside the rect are not clamped and give values outside 0..1. With a rect starting
    // at x 400 and 400 wide, screen x 600 becomes 0.5.
    return {(screen.x - r.x) / std::max(r.width, 1.0f), (screen.y - r.y) / std::max(r.height, 1.0f), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic) return Ray(nearPoint, transform().forward());
    const Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, farClipPlane});
    // The direction passed on is the whole span from near to far plane, not a unit vector.
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

Camera* Camera::main() {
    // Searches the list on every call and skips cameras without an entity, so callers in hot loops
    // may want to keep the result for the frame.
    for (Camera* c : RenderSystem::Instance().cameras())
        if (c->entity() && c->entity()->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() { return RenderSystem::Instance().SortedCameras(); }

Event<Camera*>& Camera::onPreRender() {
    // One event serves all cameras and is created on first use; handlers tell cameras apart by the
    // pointer they receive.
    static Event<Camera*> event;
    return event;
}

Event<Camera*>& Camera::onPostRender() {
    static Event<Camera*> event;
    return event;
}

void Camera::OnEnable() { RenderSystem::Instance().AddCamera(this); }

// RenderSystem is handed a raw pointer, so this has to run before the camera is destroyed.
void Camera::OnDisable() { RenderSystem::Instance().RemoveCamera(this); }

}  // namespace engine
