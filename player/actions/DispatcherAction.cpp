/*
 * Opens the gate on an auto-started awake or on a start; while it is shut, Dispatch fires nothing.
 */
#include "player/actions/DispatcherAction.h"

namespace ViziVuzuza::Actions {

void DispatcherAction::Awake() {
    BaseAction::Awake();
    if (autoStart) active = true;
}

void DispatcherAction::Start() {
    Scope scope;
    BaseAction::Start();
    if (!destroyed()) active = true;
}

void DispatcherAction::Dispatch() {
    if (active) InvokeRelations("Out");
}

}  // namespace ViziVuzuza::Actions
