/*
 * Runs the base handling first, then completes the parent, unless that handling has destroyed this
 * port or the parent or there is no parent.
 */
#include "player/actions/ComponentOutAction.h"

namespace ViziVuzuza::Actions {

void ComponentOutAction::InvokeMethod(std::string_view name) {
    Scope scope;
    BaseAction::InvokeMethod(name);
    if (name == "Complete" && !destroyed() && parent && !parent->destroyed()) parent->Complete();
}

void ComponentOutAction::Start() {
    Scope scope;
    BaseAction::Start();
    if (!destroyed() && parent && !parent->destroyed()) parent->Complete();
}

}  // namespace ViziVuzuza::Actions
