/*
 * Turns pointer events and the passed and disabled flags into the button's atlas cell and alpha,
 * and a click into a request to the player. The flag setters only store, so UpdateState must
 * follow them.
 */
#include "player/hud/PopupButton.h"

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "player/Player.h"

namespace ViziVuzuza {

void PopupButton::Start() { passed_ = false; }

void PopupButton::UpdateState() {
    const float x = hovered && !disabled_ ? 0.5f : 0.0f;
    // The v axis grows upwards, so 0.5 is the top row: hovered, enabled and not passed gives the
    // cell at (0.5, 0.5).
    const float y = passed_ ? 0.0f : 0.5f;
    SetUVRect(engine::Rect(x, y, 0.5f, 0.5f));
    SetColor(engine::Color(1, 1, 1, disabled_ ? DisabledAlpha : 1.0f));
}

void PopupButton::OnPointerDown(engine::PointerEventData& eventData) {
    (void)eventData;
    hovered = pressed = true;
    UpdateState();
}

void PopupButton::OnPointerExit(engine::PointerEventData& eventData) {
    (void)eventData;
    hovered = false;
    UpdateState();
}

void PopupButton::OnPointerUp(engine::PointerEventData& eventData) {
    (void)eventData;
    hovered = pressed = false;
    UpdateState();
}

void PopupButton::OnPointerEnter(engine::PointerEventData& eventData) {
    (void)eventData;
    // Leaving keeps `pressed`, so a held press lights up again on return.
    if (!pressed) return;
    hovered = true;
    UpdateState();
}

void PopupButton::OnPointerClick(engine::PointerEventData& eventData) {
    (void)eventData;
    if (disabled_ || !player || !popup) return;
    player->ShowPopup(popup);
}

}  // namespace ViziVuzuza
