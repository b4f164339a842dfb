#include "engine/ui/Button.h"

#include "engine/ui/PointerEventData.h"

namespace engine {

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    onClick();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

std::unique_ptr<Behaviour> Button::Clone() const {
    // Listeners belong to the original; the copy starts without them.
    auto copy = std::make_unique<Button>();
    CopySelectableTo(*copy);
    return copy;
}

}  // namespace engine
