#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Tells the book ("Complete") that the maze was won. While a maze popup has one of these, the win
// completes them instead of closing the popup.
class MazeOnCompleteAction : public BaseAction {};

}  // namespace ViziVuzuza::Actions
