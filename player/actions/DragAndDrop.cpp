/*
 * Turns pointer events into movement of one node and passes the drop on. A press stores the grab
 * offset, begin drag claims the pointer, and drag events move the node until the pointer is lifted
 * or the area is left; both endings go through CompleteDragging. With a path set, drag events only
 * choose a length along it and Update does the moving. Several handlers can sit on one object, so
 * they look at each other before starting a drag and when handing over the drop.
 */
#include "player/actions/DragAndDrop.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/actions/DragAction.h"
#include "player/actions/DragPathAction.h"
#include "player/components/SplineComponent.h"
#include "player/components/TapZoneComponent.h"

namespace ViziVuzuza::Actions {

using engine::Vector3;

// The cast is unchecked: dragAction may hold only a DragAction or a class derived from it, as
// DragAction::Start ensures by storing its own handle.
DragAction* DragAndDrop::action() const { return static_cast<DragAction*>(dragAction.get()); }

// The area is measured once, as an axis-aligned box around the zone's centre: a scale of 2 makes
// it 2 * kSide wide, kSide to each side. A zone that moves or is scaled later does not change it.
void DragAndDrop::Setup() {
    dragging = false;
    pointerId = -1;
    hasDragArea = false;
    if (Components::TapZoneComponent* zone = area.get(); zone && zone->entity()) {
        const engine::Transform& t = zone->entity()->transform();
        const Vector3 centre = t.position();
        const Vector3 scale = t.lossyScale();
        const float w = Components::TapZoneComponent::kSide * scale.x;
        const float h = Components::TapZoneComponent::kSide * scale.y;
        dragArea = engine::Rect(centre.x - w / 2, centre.y - h / 2, w, h);
        hasDragArea = true;
    }
}

bool DragAndDrop::ScenePaused() const {
    const Node* n = node.get();
    return n && n->scene && n->scene->paused;
}

void DragAndDrop::OnPointerDown(engine::PointerEventData& event) {
    // During a drag a second finger's press must not replace the grab offset.
    if (!action() || ScenePaused() || dragging) return;
    // Pressing at x = 3 on a node at x = 2 stores 1; OnDrag takes it off again, so the node does
    // not jump to the finger.
    deltaPosition = event.pointerPressRaycast.worldPosition - entity()->transform().position();
}

void DragAndDrop::OnPointerUp(engine::PointerEventData& /*event*/) {}

void DragAndDrop::OnBeginDrag(engine::PointerEventData& event) {
    DragAction* drag = action();
    if (!drag || dragging) return;
    // One handler at a time may move the object; one whose action has let go of it no longer
    // blocks the others.
    for (DragAndDrop* other : entity()->GetBehaviours<DragAndDrop>())
        if (other != this && other->dragging && other->action()) return;
    dragging = true;
    pointerId = event.pointerId;
    drag->DragStart(*this, node.get());
}

Vector3 DragAndDrop::GrabbedPoint(const Vector3& c, const Vector3& rayOrigin, const Vector3& rayDirection,
                                  const Vector3& start, const Vector3& end) {
    const Vector3 p0 = rayOrigin + rayDirection;
    const Vector3 p1 = c + (start - c).Normalized();
    const Vector3 p2 = c + (end - c).Normalized();
    const float dS = (c - start).Magnitude();
    const float dE = (c - end).Magnitude();
    // The finger's distance from the start's direction over its distance from the drop point's.
    // Over the drop point's direction the ratio grows without bound (the far end); when the start
    // lies on that same line of sight as well it has no meaning, and the node keeps its start depth.
    const float fromStart = (p1 - p0).Magnitude();
    const float fromEnd = (p2 - p0).Magnitude();
    float t = fromEnd > 1e-6f ? fromStart / fromEnd : (fromStart > 1e-6f ? 1.0f : 0.0f);
    // NaN fails every comparison, so the clamp below would let it through.
    if (!std::isfinite(t)) t = 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    // Either end may be the nearer one, hence the ordered limits.
    const float depth = std::clamp(dS + (dE - dS) * t, std::min(dS, dE), std::max(dS, dE));
    return rayOrigin + rayDirection * depth;
}

void DragAndDrop::OnDrag(engine::PointerEventData& event) {
    DragAction* drag = action();
    // Once the drag has ended at the area's edge, the same finger's further drag events stop here
    // until a new begin drag.
    if (!drag || !dragging || event.pointerId != pointerId) return;
    engine::Camera* camera = event.pressEventCamera();
    if (!camera || !camera->entity()) return;
    const Vector3 c = camera->entity()->transform().position();
    const engine::Ray r0 = camera->ScreenPointToRay(Vector3(event.position.x, event.position.y, 0));
    // The finger lies over the grabbed point, not the node's origin, so both ends are shifted by
    // the offset and the result is shifted back.
    Vector3 n = GrabbedPoint(c, r0.origin, r0.direction, startPosition + deltaPosition, endPosition + deltaPosition) -
                deltaPosition;

    bool leave = false;
    if (hasDragArea && (n.x < dragArea.xMin() || n.x > dragArea.xMax() || n.y < dragArea.yMin() || n.y > dragArea.yMax())) {
        // Beyond an edge the point is held at the border and the drag ends: with xMax 5, an x of 6
        // becomes 5.
        n.x = std::clamp(n.x, dragArea.xMin(), dragArea.xMax());
        n.y = std::clamp(n.y, dragArea.yMin(), dragArea.yMax());
        leave = true;
    }
    if (leave)
        CompleteDragging();  // judged where the node was before this move
    else
        drag->InvokeRelations("OnDrag");

    // Path mode sets no position here; Update moves the node along the path.
    if (spline) {
        DragAlongPath(n);
        return;
    }
    const Node* own = node.get();
    const bool flat = !own || !own->scene || own->scene->type != Scene::Type::Scene3D;
    if (flat) {
        if (camera->orthographic) {
            n.z = 0;
        } else {
            // The drag plane of a flat page is z = 0, seen from the camera.
            const Vector3 dir = n - c;
            if (std::fabs(dir.z) > 1e-6f) {
                // Scales the line from the camera so that it ends at z = 0: with the camera at z =
                // -10 and n at z = 10, dir.z is 20, k is 0.5 and z becomes 0. A line almost
                // parallel to the plane has no usable crossing, hence the test above.
                const float k = -c.z / dir.z;
                n = c + dir * k;
            } else {
                n.z = 0;
            }
        }
    }
    entity()->transform().SetPosition(n);
}

void DragAndDrop::SetPath(Components::SplineComponent* path) {
    spline = path;
    currentLength = targetLength = 0;
    if (!path) return;
    const auto* drag = dynamic_cast<const DragPathAction*>(action());
    if (drag && drag->local) {
        // Starting both rotations at the path's own keeps the later Slerp from swinging in from an
        // unrelated angle.
        currentRotation = targetRotation = path->GetRotationAt(0, Vector3::up());
        entity()->transform().SetRotation(currentRotation);
    }
    entity()->transform().SetPosition(path->GetPointAt(0));
}

void DragAndDrop::DragAlongPath(const Vector3& n) {
    const auto* drag = dynamic_cast<const DragPathAction*>(action());
    Components::SplineComponent* path = spline.get();
    if (!drag || !path) return;
    float i = 0, length = 0, distance = 0;
    const Vector3 closest = path->GetClosestPoint(n, i, length, distance);
    // A finger whose nearest path point is too far from the node is ignored, so the node cannot
    // leap to a distant stretch.
    if ((closest - entity()->transform().position()).Magnitude() > drag->pathMinDistance) return;
    // Where the path passes close to itself, a point near in space can be far in length: with a
    // limit of 1 and a target of 2, length 9 is refused. This matters only with offset set,
    // because otherwise the next line takes the length anyway.
    if (i >= 0 && std::fabs(targetLength - length) <= drag->pathMinDistance) targetLength = length;
    if (!drag->offset) currentLength = targetLength = length;
}

void DragAndDrop::Update() {
    Components::SplineComponent* path = spline.get();
    const auto* drag = dynamic_cast<const DragPathAction*>(action());
    if (!path || !drag || !dragging) return;
    const float a = drag->speed * 10.0f;
    const float dt = engine::Time::deltaTime();
    // Each frame closes part of the gap: speed 1 gives a = 10, and a 0.016 s frame covers 0.8 of
    // what is left. The clamp prevents overshooting on long frames. Without pingpong, a target
    // behind the node is not eased towards.
    if (drag->pingpong || currentLength < targetLength)
        currentLength += (targetLength - currentLength) * std::clamp(a * dt * 5.0f, 0.0f, 1.0f);
    const float k = path->LengthToIndex(currentLength);
    targetRotation = path->GetRotationAt(k, Vector3::up());
    currentRotation = engine::Quaternion::Slerp(currentRotation, targetRotation, std::clamp(a * dt, 0.0f, 1.0f));
    entity()->transform().SetPosition(path->GetPointAt(k));
    if (drag->local && drag->offset) entity()->transform().SetRotation(currentRotation);
}

void DragAndDrop::OnEndDrag(engine::PointerEventData& event) {
    if (!dragging || event.pointerId != pointerId) return;
    CompleteDragging();
}

void DragAndDrop::CompleteDragging() {
    // Cleared before the action hears of the drop, so the end-drag event after leaving the area
    // does not deliver it twice.
    dragging = false;
    pointerId = -1;
    if (!action()) return;
    const Vector3 at = entity()->transform().position();
    // Several drag actions may wait on one node, one per drop point: the first that accepts it
    // takes the drop.
    DragAndDrop* chosen = this;
    // If no handler's action accepts the position, this handler's own action receives the drop and
    // treats it as a miss.
    for (DragAndDrop* other : entity()->GetBehaviours<DragAndDrop>()) {
        DragAction* a = other->action();
        if (a && a->IsValidDropPosition(at)) {
            chosen = other;
            break;
        }
    }
    if (DragAction* a = chosen->action()) a->DragComplete(*chosen, chosen->node.get(), chosen->startPosition, at);
}

}  // namespace ViziVuzuza::Actions
