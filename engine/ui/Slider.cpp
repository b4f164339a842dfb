/*
 * Turns pointer positions, range changes and direct assignments into one clamped value, then
 * places the fill and handle from it. Presses and drags go through UpdateDrag to a position
 * between 0 and 1, then to Set, which stores the value, redraws and raises the event in that
 * order. The two rectangles are placed through their anchors alone, recomputed from the value at
 * each redraw.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/CloneMap.h"
#include "engine/math/Mathf.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Slider::SetFillRect(RectTransform* r) {
    fillRect_ = Handle<RectTransform>(r);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handleRect_ = Handle<RectTransform>(r);
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::SetMinValue(float v) {
    // The redraw after Set is needed because Set returns early when the value still fits, although
    // its share of the range has moved: 5 is halfway in 0 to 10 but at the start of 5 to 10.
    minValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::ClampValue(float v) const {
    // Ordering the two limits first lets the minimum be the larger one.
    float c = Mathf::Clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    if (wholeNumbers_) c = std::round(c);
    return c;
}

float Slider::value() const { return wholeNumbers_ ? std::round(value_) : value_; }

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0;
    return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue_, maxValue_, v)); }

void Slider::Set(float v, bool notify) {
    const float clamped = ClampValue(v);
    if (value_ == clamped) return;
    value_ = clamped;
    UpdateVisuals();
    if (notify) onValueChanged(value_);
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect_.get()) {
        Vector2 min(0, 0), max(1, 1);
        // With n at 0.25 the fill spans 0 to 0.25 of its parent, or 0.75 to 1 when reversed.
        if (reverse()) min[a] = 1 - n;
        else max[a] = n;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vector2 min(0, 0), max(1, 1);
        min[a] = max[a] = reverse() ? 1 - n : n;
        handle->SetAnchors(min, max);
    }
}

void Slider::UpdateDrag(PointerEventData& e) {
    // The track is the parent of the handle, or of the fill without a handle, because the anchors
    // are fractions of that parent. The slider's own rectangle is the last resort.
    RectTransform* click = handleRect_ ? handleRect_->parentRect() : (fillRect_ ? fillRect_->parentRect() : nullptr);
    if (!click) click = rectTransform();
    if (!click) return;
    const Rect r = click->rect();
    const float size = r.size()[axis()];
    if (size <= 0) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(click, e.position, e.pressEventCamera(), local)) return;
    // On a 200 wide track whose rectangle starts at -100, local 50 gives (50 + 100) / 200 = 0.75,
    // which becomes 0.25 when reversed.
    const float t = Mathf::Clamp01((local[axis()] - r.position()[axis()]) / size);
    SetNormalizedValue(reverse() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    Selectable::OnPointerDown(e);
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(value_, false);
    // Set does nothing for a value already in range, so the first redraw cannot be left to it.
    UpdateVisuals();
}

// Listeners are not carried over, and both rectangles still refer to the source's until
// RemapReferences runs.
std::unique_ptr<Behaviour> Slider::Clone() const {
    auto copy = std::make_unique<Slider>();
    CopySelectableTo(*copy);
    copy->direction_ = direction_;
    copy->minValue_ = minValue_;
    copy->maxValue_ = maxValue_;
    copy->wholeNumbers_ = wholeNumbers_;
    copy->value_ = value_;
    copy->fillRect_ = fillRect_;
    copy->handleRect_ = handleRect_;
    return copy;
}

void Slider::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    fillRect_ = map.Map(fillRect_);
    handleRect_ = map.Map(handleRect_);
}

}  // namespace engine
