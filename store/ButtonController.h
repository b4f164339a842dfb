#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class UIImage;
}

// The press highlight of a shell button: the click sound and a highlight image shown at once on
// press and faded out over 0.5 s on release (each release starts the fade again from full).
class ButtonController : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    engine::UIImage* hover = nullptr;
    engine::Color color{1, 1, 1, 1};
    // The tween tag of this button's highlight: its entity's name.
    std::string tag;

    void Start() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    void SetHoverAlpha(float alpha);
};
