#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Closes the open popup from inside it: entry point "Complete" closes it as completed, "Close" as
// left; every other entry point is the base one. Sits behind a popup's button or a game's end.
class PopupCompleteAction : public BaseAction {
public:
    void InvokeMethod(std::string_view name) override;
};

}  // namespace ViziVuzuza::Actions
