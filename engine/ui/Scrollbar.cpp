/*
 * Keeps a value and a handle size and shows both by setting the handle's anchors within its
 * parent. A drag turns the pointer's place in that container into a value and hands it to Set,
 * which clamps it and redraws and notifies only when the visible value changes. The stored value
 * stays unsnapped; value() rounds it on each read.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/core/CloneMap.h"
#include "engine/math/Mathf.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Scrollbar::SetHandleRect(RectTransform* r) {
    handleRect_ = Handle<RectTransform>(r);
    UpdateVisuals();
}

void Scrollbar::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

float Scrollbar::value() const {
    float v = value_;
    // Five steps have four gaps: 0.3 becomes round(1.2) / 4 = 0.25.
    if (numberOfSteps_ > 1) v = std::round(v * static_cast<float>(numberOfSteps_ - 1)) / static_cast<float>(numberOfSteps_ - 1);
    return v;
}

void Scrollbar::SetSize(float s) {
    s = Mathf::Clamp01(s);
    if (size_ == s) return;
    size_ = s;
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
    numberOfSteps_ = n < 0 ? 0 : n;
    Set(value_, true);
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
    // Read before value_ changes, and compared after snapping, so dragging within one step stays
    // silent.
    const float before = value();
    value_ = Mathf::Clamp01(v);
    if (before == value()) return;
    UpdateVisuals();
    if (notify) onValueChanged(value());
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect_.get();
    if (!handle) return;
    const int a = axis();
    // The handle travels only the part it does not cover. Size 0.2 and value 0.25 give movement
    // 0.2, so anchors 0.2..0.4, or 0.6..0.8 when reversed.
    const float movement = value() * (1 - size_);
    Vector2 min(0, 0), max(1, 1);
    if (reverse()) {
        min[a] = 1 - movement - size_;
        max[a] = 1 - movement;
    } else {
        min[a] = movement;
        max[a] = movement + size_;
    }
    handle->SetAnchors(min, max);
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
    offset_ = Vector2(0, 0);
    RectTransform* handle = handleRect_.get();
    if (!handle || e.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    Vector2 local;
    if (RectTransformUtility::RectangleContainsScreenPoint(handle, e.position, e.enterEventCamera()) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e.position, e.pressEventCamera(), local)) {
        // Remembers where the handle was grabbed, so it does not jump to center itself on the
        // pointer. A press outside it leaves zero, and the handle centers there.
        offset_ = local - handle->rect().center();
    }
}

void Scrollbar::OnDrag(PointerEventData& e) {
    RectTransform* handle = handleRect_.get();
    RectTransform* container = handle ? handle->parentRect() : nullptr;
    if (!container || e.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(container, e.position, e.pressEventCamera(), local))
        return;
    const Rect r = container->rect();
    const int a = axis();
    const Vector2 handleSize = handle->rect().size();
    // The handle's near edge, measured from the container's start. In a container 200 long with a
    // handle of 40, a pointer at 120 gives 100; of the remaining 160 that is 0.625.
    const float corner = local[a] - offset_[a] - r.position()[a] - handleSize[a] * 0.5f;
    const float remaining = r.size()[a] * (1 - size_);
    // A handle filling the container has no travel to divide by.
    if (remaining <= 0) {
        SetValue(0);
        return;
    }
    const float t = Mathf::Clamp01(corner / remaining);
    SetValue(reverse() ? 1 - t : t);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

std::unique_ptr<Behaviour> Scrollbar::Clone() const {
    auto copy = std::make_unique<Scrollbar>();
    CopySelectableTo(*copy);
    copy->direction_ = direction_;
    // Assigned directly, so cloning raises no change event.
    copy->value_ = value_;
    copy->size_ = size_;
    copy->numberOfSteps_ = numberOfSteps_;
    copy->handleRect_ = handleRect_;
    return copy;
}

void Scrollbar::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    handleRect_ = map.Map(handleRect_);
}

}  // namespace engine
