/*
 * Maps two entry points to hiding the popup; these return early, so the base class never sees
 * them.
 */
#include "player/actions/PopupCompleteAction.h"

namespace ViziVuzuza::Actions {

void PopupCompleteAction::InvokeMethod(std::string_view name) {
    const bool complete = name == "Complete";
    if (complete || name == "Close") {
        if (BookContext::Controller* c = controller()) c->HidePopup([] {}, complete);
        return;
    }
    BaseAction::InvokeMethod(name);
}

}  // namespace ViziVuzuza::Actions
