/*
 * Declares a control whose state is one number within a range, with the picture derived from it.
 * Public setters and pointer handlers meet in the private Set, so clamping, redrawing and
 * notifying happen in one place.
 */
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SlideDirection.h"

namespace engine {

// A value between a minimum and a maximum, shown by a fill rectangle stretched to it and a handle
// placed at it; pressing or dragging along the slider sets it.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    using Direction = SlideDirection;

    Slider() = default;

    RectTransform* fillRect() const { return fillRect_.get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void SetHandleRect(RectTransform* r);
    Direction direction() const { return direction_; }
    void SetDirection(Direction d);
    float minValue() const { return minValue_; }
    void SetMinValue(float v);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool v);

    float value() const;
    void SetValue(float v) { Set(v, true); }
    // Clamps and redraws like SetValue, but leaves onValueChanged unraised.
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    // Carries the clamped value, and is raised when the stored value really changes, including
    // when a new limit or rounding forces it to move.
    Event<float> onValueChanged;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override { UpdateVisuals(); }
    std::unique_ptr<Behaviour> Clone() const override;
    void RemapReferences(const CloneMap& map) override;

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(PointerEventData& e);
    int axis() const { return SlideAxis(direction_); }
    bool reverse() const { return SlideReversed(direction_); }

    // Either rectangle may be absent; UpdateVisuals skips the one that is.
    Handle<RectTransform> fillRect_;
    Handle<RectTransform> handleRect_;
    Direction direction_ = Direction::LeftToRight;
    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    // Kept in the units of the range, not as a fraction. It is clamped again when a limit changes
    // and on enabling.
    float value_ = 0;
};

}  // namespace engine
