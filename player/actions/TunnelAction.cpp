/*
 * Completes inside its own Start unless a relation destroys it first.
 */
#include "player/actions/TunnelAction.h"

namespace ViziVuzuza::Actions {

void TunnelAction::Start() {
    Scope scope;
    BaseAction::Start();
    if (!destroyed()) Complete();
}

}  // namespace ViziVuzuza::Actions
