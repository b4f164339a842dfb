/*
 * Moves a panel between its closed and open positions by tap, by drag or on behalf of another
 * panel. Taps, Show and Hide, and the end of a drag all lead to Go, which sets visible, starts the
 * slide and passes the same command to the linked panels. During a drag the node is placed
 * directly and the linked panels receive Progress at each step. Links are looked up by record id
 * when first needed and then kept.
 */
#include "player/hud/PanelMovement.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/tween/Tween.h"
#include "player/BaseBehaviour.h"
#include "player/Node.h"
#include "player/Project.h"

namespace ViziVuzuza {

namespace {

// A world point in the space of the transform's parent (world space at the top level).
engine::Vector3 InParentSpace(const engine::Transform& t, const engine::Vector3& world) {
    const engine::Transform* parent = t.parent();
    return parent ? parent->InverseTransformPoint(world) : world;
}

}  // namespace

void PanelMovement::SetPositions(const engine::Vector3& closed, const engine::Vector3& open) {
    closedPosition = closed;
    openPosition = open;
    // From now on OnEnable may put the node at its closed position.
    placed_ = true;
}

void PanelMovement::OnEnable() {
    HUDPanel::OnEnable();
    dragged = visible = dragging = false;
    // Before the button has given the positions the node keeps where it stands.
    if (placed_) transform().SetLocalPosition(closedPosition);
    UpdateLinkedPanels();
}

void PanelMovement::Toggle() {
    if (visible) HidePanel();
    else ShowPanel();
}

void PanelMovement::SetProgress(float progress) {
    // Set even for a panel that cannot move, so its next Toggle goes the right way.
    visible = progress >= 0.5f;
    if (!Moves()) return;
    const float t = std::clamp(progress, 0.0f, 1.0f);
    transform().SetLocalPosition(closedPosition + (openPosition - closedPosition) * t);
}

float PanelMovement::Progress() const {
    const float whole = (openPosition - closedPosition).SqrMagnitude();
    if (whole <= 0) return 0;
    // A ratio of squared distances: half of the way gives 0.25, and about 0.707 of it gives 0.5,
    // where a linked panel starts to count as visible.
    return (transform().localPosition() - closedPosition).SqrMagnitude() / whole;
}

void PanelMovement::SlideTo(const engine::Vector3& target) {
    Tween::Move(entity(), SlideTime)->To(target)->Ease(Tween::EaseType::easeOutQuart)->Tags({Tag})->Start();
}

void PanelMovement::ShowPanel() { Go(true); }

void PanelMovement::HidePanel() { Go(false); }

void PanelMovement::Go(bool open) {
    UpdateLinkedPanels();
    visible = open;
    if (Moves()) SlideTo(open ? openPosition : closedPosition);
    if (!linkedPanels) return;
    for (const auto& panel : *linkedPanels) {
        // A panel that lists its own id is passed over, or Go would call itself without end.
        if (!panel || panel.get() == this) continue;
        if (open) panel->Show();
        else panel->Hide();
    }
}

void PanelMovement::UpdateLinkedPanels() {
    if (!linkedPanelIds || linkedPanelIds->empty()) return;
    if (!linkedPanels) {
        const Project* book = node() ? node()->project : nullptr;
        std::vector<engine::Handle<HUDPanel>> found;
        for (int32_t id : *linkedPanelIds) {
            BaseBehaviour* object = book ? book->references.GetBehaviour(id) : nullptr;
            HUDPanel* panel = object && object->entity() ? object->entity()->GetBehaviour<HUDPanel>() : nullptr;
            found.emplace_back(panel);
        }
        // The first link not there yet (its button has not made its panel): look again next time.
        if (!found.front()) return;
        // Kept from here on. Only the first link had to resolve; another that did not stays as an
        // empty handle and is skipped.
        linkedPanels = std::move(found);
    }
    const float progress = Progress();
    for (const auto& panel : *linkedPanels)
        if (panel) panel->SetProgress(progress);
}

void PanelMovement::OnPointerDown(engine::PointerEventData& eventData) {
    dragged = false;
    // A panel that cannot move takes no drag, but a click still toggles it and its linked panels.
    if (!Moves()) return;
    deltaPosition = InParentSpace(transform(), eventData.pointerPressRaycast.worldPosition) - transform().localPosition();
    dragging = true;
}

void PanelMovement::OnPointerUp(engine::PointerEventData& eventData) {
    (void)eventData;
    dragging = false;
}

void PanelMovement::OnPointerClick(engine::PointerEventData& eventData) {
    (void)eventData;
    // dragged stays set after the release until the next press, so the click that ends a drag does
    // not toggle the panel.
    if (!dragged) Toggle();
}

void PanelMovement::OnDrag(engine::PointerEventData& eventData) {
    if (!dragging) return;
    dragged = true;
    const engine::Camera* camera = eventData.pressEventCamera();
    if (!camera) return;
    // The pointer's ray is met with the plane through the node, square to its forward axis. If the
    // ray misses the plane, the panel stays where it is.
    const engine::Plane plane(transform().forward(), transform().position());
    const engine::Ray ray = camera->ScreenPointToRay(engine::Vector3(eventData.position.x, eventData.position.y, 0));
    float enter = 0;
    if (!plane.Raycast(ray, enter)) return;
    const engine::Vector3 p = InParentSpace(transform(), ray.GetPoint(enter));
    const engine::Vector3 way = openPosition - closedPosition;
    const engine::Vector3 n = way.Normalized();
    // Only movement along the path counts, limited to its two ends. With closed (0, 0, 0) and open
    // (10, 0, 0), a pointer at (4, 3, 0) after the grab offset puts the node at (4, 0, 0), and
    // Progress is then 0.16.
    const float distance =
        std::clamp(engine::Vector3::Dot(n, p - deltaPosition - closedPosition), 0.0f, way.Magnitude());
    transform().SetLocalPosition(closedPosition + n * distance);
    UpdateLinkedPanels();
}

void PanelMovement::OnEndDrag(engine::PointerEventData& eventData) {
    (void)eventData;
    if (Moves()) {
        const engine::Vector3 at = transform().localPosition();
        // Goes to the nearer end; a panel exactly half-way opens.
        if ((at - openPosition).SqrMagnitude() > (at - closedPosition).SqrMagnitude()) HidePanel();
        else ShowPanel();
    }
    dragging = false;
}

}  // namespace ViziVuzuza
