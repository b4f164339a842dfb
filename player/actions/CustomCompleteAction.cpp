/*
 * Switches the flag after the base handling, and leaves it alone if that destroyed the action.
 */
#include "player/actions/CustomCompleteAction.h"

namespace ViziVuzuza::Actions {

void CustomCompleteAction::Start() {
    BaseAction::Start();
    if (!destroyed()) isActive = true;
}

void CustomCompleteAction::Stop() {
    BaseAction::Stop();
    if (!destroyed()) isActive = false;
}

}  // namespace ViziVuzuza::Actions
