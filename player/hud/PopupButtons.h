#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "engine/core/Behaviour.h"

namespace engine {
class Texture;
}

namespace ViziVuzuza {

class Player;
class PopupButton;

// The overlay's row of popup buttons: one per popup scene of the book whose record has a
// "popup-button" picture. A button shows once its picture has arrived; on every page entry all
// buttons read as not yet opened; opening a popup enables its button, completing it marks it
// passed. Calls for a scene id without a button are ignored.
class PopupButtons : public engine::Behaviour {
public:
    // A button's room in the row (canvas units).
    static constexpr float ButtonSize = 128;

    Player* player = nullptr;
    // Scene record id -> button; none while no book is open.
    std::optional<std::map<int32_t, PopupButton*>> buttons;

    // One inactive button object "popup-" + id per popup scene with a "popup-button" entry.
    void Initialize();
    // Every button object goes.
    void Unload();
    // The button's picture (a 2 x 2 atlas); the button shows exactly while it has one.
    void SetTexture(int32_t sceneId, engine::Texture* texture);
    // A page begins: every button not passed and disabled.
    void ResetAll();
    // The popup opened: its button may reopen it.
    void SetEnabled(int32_t sceneId);
    // The popup closed as completed.
    void SetPassed(int32_t sceneId);

    PopupButton* Find(int32_t sceneId) const;
};

}  // namespace ViziVuzuza
