/*
 * Finds the graphics of a canvas under the pointer and appends a result for those that pass.
 * RaycastCanvas first rejects positions outside the view, then applies the rectangle, far plane
 * and filter tests, orders the hits and computes distance and world position. It then calls itself
 * for nested canvases that sort on their own and have no active raycaster. The result list is
 * shared with other raycasters, and EventSystem::RaycastAll sorts it once all have run.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

Canvas* GraphicRaycaster::canvas() const { return entity() ? entity()->GetBehaviour<Canvas>() : nullptr; }

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

// Overlay canvases report their sorting order and the others the lowest int, so an overlay at
// order 0 beats a camera canvas at order 100. Two camera canvases tie here and are told apart by
// the later keys of RaycastComparer.
int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    if (c && c->rootCanvas()->renderMode() == Canvas::RenderMode::ScreenSpaceOverlay) return c->sortingOrder();
    return INT_MIN;
}

int GraphicRaycaster::renderOrderPriority() const {
    Canvas* c = canvas();
    if (c && c->rootCanvas()->renderMode() == Canvas::RenderMode::ScreenSpaceOverlay) return c->sortingOrder();
    return INT_MIN;
}

void GraphicRaycaster::Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled()) return;
    RaycastCanvas(*c, eventData, resultAppendList);
}

void GraphicRaycaster::RaycastCanvas(Canvas& canvas, PointerEventData& eventData, std::vector<RaycastResult>& out) {
    // This is the camera of the raycaster's own canvas, also when the call is for a nested canvas.
    Camera* camera = eventCamera();
    const Vector2 position = eventData.position;
    if (camera) {
        const Rect pixels = camera->pixelRect();
        if (position.x < pixels.xMin() || position.y < pixels.yMin() || position.x > pixels.xMax() ||
            position.y > pixels.yMax())
            return;
    } else {
        const RenderSystem& rs = RenderSystem::Instance();
        // Without a camera the whole frame is the view. Its edges count as inside: with a width of
        // 1920, x = 1920 passes and 1921 does not.
        if (position.x < 0 || position.y < 0 || position.x > static_cast<float>(rs.frameWidth()) ||
            position.y > static_cast<float>(rs.frameHeight()))
            return;
    }

    std::vector<Graphic*> graphics;
    canvas.CollectGraphics(graphics);
    struct Hit {
        Graphic* graphic;
        int depth;
    };
    std::vector<Hit> hits;
    for (size_t i = 0; i < graphics.size(); ++i) {
        Graphic* g = graphics[i];
        if (!g->raycastTarget()) continue;
        const RectTransform* rt = g->rectTransform();
        if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(rt, position, camera)) continue;
        // Tests the depth of the rectangle's own position, not of the point under the pointer, so
        // a tilted graphic is kept or dropped as a whole.
        if (camera && camera->WorldToScreenPoint(rt->position()).z > camera->farClipPlane) continue;
        if (!g->Raycast(position, camera)) continue;
        // The depth is the place in the collected list, counted before any test, so gaps are
        // normal: if entries 1 and 4 pass, 4 is reported before 1.
        hits.push_back({g, static_cast<int>(i)});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });

    const Ray ray = RectTransformUtility::ScreenPointToRay(camera, position);
    const int layer = canvas.sortingLayerID();
    const int order = canvas.sortingOrder();
    for (const Hit& hit : hits) {
        const Transform& t = hit.graphic->transform();
        const Vector3 forward = t.forward();
        if (ignoreReversedGraphics) {
            const Vector3 viewDir = camera ? camera->transform().forward() : Vector3(0, 0, 1);
            // A graphic seen exactly edge-on gives 0 and is dropped along with those facing away.
            if (Vector3::Dot(viewDir, forward) <= 0) continue;
        }
        float distance = 0;
        if (camera && canvas.rootCanvas()->renderMode() != Canvas::RenderMode::ScreenSpaceOverlay) {
            // Meets the ray with the graphic's plane. With both directions along z and the graphic
            // 10 units ahead, denom is 1 and the distance 10. A denom near 0 means the ray runs
            // along the plane, and dividing by it would give a meaningless distance; a negative
            // distance lies behind the ray's origin.
            const float denom = Vector3::Dot(forward, ray.direction);
            if (std::fabs(denom) < 1e-8f) continue;
            distance = Vector3::Dot(forward, t.position() - ray.origin) / denom;
            if (distance < 0) continue;
        }
        RaycastResult r;
        r.entity = Handle<Entity>(hit.graphic->entity());
        r.module = Handle<BaseRaycaster>(this);
        r.distance = distance;
        // Taken from the shared list, so it keeps counting across raycasters and nested canvases;
        // as the last key of the comparer it leaves full ties in the order found.
        r.index = static_cast<int>(out.size());
        r.depth = hit.depth;
        r.sortingLayer = layer;
        r.sortingOrder = order;
        r.screenPosition = position;
        Vector3 world;
        if (RectTransformUtility::ScreenPointToWorldPointInRectangle(hit.graphic->rectTransform(), position, camera, world))
            r.worldPosition = world;
        // Forward points away from the viewer on a graphic seen from the front, so the normal is
        // its opposite.
        r.worldNormal = forward * -1.0f;
        out.push_back(r);
    }

    // Nested canvases that sort on their own and have no raycaster draw outside the list above.
    std::vector<Canvas*> nested;
    canvas.entity()->GetBehavioursInChildren(nested);
    for (Canvas* n : nested) {
        if (n == &canvas || !n->isActiveAndEnabled() || !n->overrideSorting()) continue;
        if (n->sortingCanvas() != n) continue;
        // Only the nearest overriding canvas below this one, and only without its own raycaster.
        Canvas* above = Canvas::FindFor(n->entity()->parent());
        if (above && above->sortingCanvas() != canvas.sortingCanvas()) continue;
        // A nested canvas with its own active raycaster is asked separately by the event system;
        // entering it here would report its graphics twice.
        if (auto* own = n->entity()->GetBehaviour<GraphicRaycaster>(); own && own->isActiveAndEnabled()) continue;
        // Overriding canvases further down are found by this call's own search, so each level
        // handles only those directly below it.
        RaycastCanvas(*n, eventData, out);
    }
}

}  // namespace engine
