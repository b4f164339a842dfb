/*
 * Stores the new count before firing "Reset" or completing, so a condition reached that way reads
 * the changed number.
 */
#include "player/actions/CounterAction.h"

namespace ViziVuzuza::Actions {

void CounterAction::InvokeMethod(std::string_view name) {
    Scope scope;
    BaseAction::InvokeMethod(name);
    if (destroyed()) return;
    if (name == "Reset") {
        value = 0;
        InvokeRelations("Reset");
    } else if (name == "Decrement") {
        --value;
        Complete();
    }
}

void CounterAction::Start() {
    Scope scope;
    BaseAction::Start();
    if (destroyed()) return;
    ++value;
    Complete();
}

// Unlike the "Reset" method, this fires no "Reset" relations itself.
void CounterAction::ResetAction() {
    value = 0;
    BaseAction::ResetAction();
}

}  // namespace ViziVuzuza::Actions
