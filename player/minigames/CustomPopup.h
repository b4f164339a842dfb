#pragma once

#include "player/minigames/BasePopup.h"

namespace ViziVuzuza::Popups {

// A popup without a game: the book's own actions run it and end it.
class CustomPopup : public BasePopup {};

}  // namespace ViziVuzuza::Popups
