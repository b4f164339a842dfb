#pragma once

#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RawImage.h"

namespace ViziVuzuza {

class Player;
class Scene;

// One popup's button in the overlay row. Its picture is a 2 x 2 atlas: the left column is the
// normal look, the right the pressed look; the top row is the look before the popup was
// completed on this page, the bottom row after. It reads half transparent and ignores clicks
// until the page itself has opened the popup once.
class PopupButton : public engine::RawImage,
                    public engine::IPointerDownHandler,
                    public engine::IPointerExitHandler,
                    public engine::IPointerUpHandler,
                    public engine::IPointerEnterHandler,
                    public engine::IPointerClickHandler {
public:
    static constexpr float DisabledAlpha = 0.5f;

    Player* player = nullptr;
    Scene* popup = nullptr;
    // The pressed look: only while a press that began on the button is over it.
    bool hovered = false;
    bool pressed = false;

    bool Passed() const { return passed_; }
    void SetPassed(bool value) { passed_ = value; }
    bool Disabled() const { return disabled_; }
    void SetDisabled(bool value) { disabled_ = value; }

    // The atlas cell and alpha for the current state.
    void UpdateState();

    void Start() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

private:
    bool passed_ = false;
    bool disabled_ = true;
};

}  // namespace ViziVuzuza
