/*
 * Limits pointer hits and drawing to a mask's rectangle. Hits are tested against the mask's own
 * rectangle, while ScreenClip walks up the hierarchy from an entity and intersects the boxes of
 * the masks it meets. Enabling or disabling a mask marks the graphics below it dirty.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/render/CameraView.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    const RectTransform* rt = rectTransform();
    // A mask without a rect transform lets each point through.
    return !rt || RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
}

bool RectMask2D::ScreenClip(const Entity* entity, const CameraView& view, float out[4]) {
    bool any = false;
    // The walk starts at the parent, so a mask never clips graphics on its own entity.
    for (const Entity* e = entity ? entity->parent() : nullptr; e; e = e->parent()) {
        const RectMask2D* mask = e->GetBehaviour<RectMask2D>();
        if (!mask || !mask->isActiveAndEnabled()) continue;
        const RectTransform* rt = e->transformAs<RectTransform>();
        if (!rt) continue;
        Vector3 corners[4];
        rt->GetWorldCorners(corners);
        // Starts inverted so the first corner sets all four sides. A rotated mask yields the
        // upright box around its corners, not its exact shape.
        float box[4] = {1e30f, 1e30f, -1e30f, -1e30f};
        for (const Vector3& c : corners) {
            const Vector3 ndc = view.viewProjection.MultiplyPoint(c);
            // Maps -1..1 to target pixels: x = 0 in a viewport 800 wide starting at 100 lands on
            // 500.
            const float x = static_cast<float>(view.viewportX) + (ndc.x * 0.5f + 0.5f) * static_cast<float>(view.viewportWidth);
            const float y = static_cast<float>(view.viewportY) + (ndc.y * 0.5f + 0.5f) * static_cast<float>(view.viewportHeight);
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
        }
        if (!any) {
            std::copy(box, box + 4, out);
            any = true;
        } else {
            // Spans 0..100 and 60..200 leave 60..100. Masks that do not overlap leave a minimum
            // above its maximum, and the result is still true.
            out[0] = std::max(out[0], box[0]);
            out[1] = std::max(out[1], box[1]);
            out[2] = std::min(out[2], box[2]);
            out[3] = std::min(out[3], box[3]);
        }
    }
    // On false, `out` has not been written.
    return any;
}

void RectMask2D::Changed() {
    if (!entity()) return;
    std::vector<Graphic*> graphics;
    entity()->GetBehavioursInChildren(graphics);
    for (Graphic* g : graphics) g->SetVerticesDirty();
}

}  // namespace engine
