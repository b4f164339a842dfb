#pragma once

#include <cstdint>

namespace ViziVuzuza {

// Engine layer numbers the player's parts draw on; scene cameras draw only their scene's layer.
class Constants {
public:
    enum class Layer : int32_t {
        Default = 0,
        UI = 4,
        ScreenFlip = 8,
        Popup = 9,
        HUD = 10,
        HUDPopup = 11,
    };
};

}  // namespace ViziVuzuza
