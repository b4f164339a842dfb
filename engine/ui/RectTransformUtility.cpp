/*
 * Turns a screen point into a ray, meets that ray with the plane a rectangle lies in, and gives
 * the hit in world space, then in the rectangle's own space, then as an inside test. Each of these
 * steps calls the one before it and passes a miss up as false, with output points left at zero.
 * Nothing is kept between calls.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/math/Plane.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, Vector2 screenPoint) {
    if (camera) return camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0));
    // With an unrotated rectangle at z = 0 this ray hits at t = 100000. A rectangle lying below z
    // = -100000 would be behind the origin and count as missed.
    return Ray(Vector3(screenPoint.x, screenPoint.y, -100000.0f), Vector3(0, 0, 1));
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& world) {
    world = Vector3(0, 0, 0);
    if (!rect) return false;
    const Ray ray = ScreenPointToRay(camera, screenPoint);
    const Vector3 normal = rect->rotation() * Vector3(0, 0, -1);
    const float denom = Vector3::Dot(normal, ray.direction);
    // Only the magnitude is tested, so a rectangle seen from behind is hit too. Near zero the
    // division below would give a huge or infinite t.
    if (std::fabs(denom) < 1e-8f) return false;
    const float t = Vector3::Dot(normal, rect->position() - ray.origin) / denom;
    if (t < 0) return false;
    world = ray.GetPoint(t);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& local) {
    local = Vector2(0, 0);
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    const Vector3 p = rect->InverseTransformPoint(world);
    local = Vector2(p.x, p.y);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    const Rect r = rect->rect();
    // Edges count as inside on every side.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& world) {
    if (!camera) return Vector2(world.x, world.y);
    const Vector3 s = camera->WorldToScreenPoint(world);
    return Vector2(s.x, s.y);
}

}  // namespace engine
