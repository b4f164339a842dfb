/*
 * Runs a group of child actions as one unit. Start enters it through the children that are input
 * ports, by firing their "Start" relations rather than calling their Start, while stopping walks
 * the whole tree below.
 */
#include "player/actions/ComponentAction.h"

#include "foundation/data/HashtableExtensions.h"
#include "player/actions/ComponentInAction.h"

namespace ViziVuzuza::Actions {

void ComponentAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    stopOnComplete = HashtableExtensions::GetBool(data, "stop_on_complete", false);
}

void ComponentAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    // An action of another type leaves the settings as they are.
    if (const auto* source = dynamic_cast<const ComponentAction*>(&action))
        static_cast<ComponentActionSettings&>(*this) = *source;
}

void ComponentAction::Start() {
    Scope scope;
    BaseAction::Start();
    // By index: a port's chain may change this component's children.
    for (size_t i = 0; i < actions.size() && !destroyed(); ++i) {
        BaseAction* child = actions[i];
        if (child && !child->destroyed() && dynamic_cast<ComponentInAction*>(child)) child->InvokeRelations("Start");
    }
}

void ComponentAction::Stop() {
    Scope scope;
    BaseAction::Stop();
    if (!destroyed()) StopAction(this);
}

void ComponentAction::Complete() {
    Scope scope;
    // Children stop before the base completion runs, so whatever that triggers is not stopped
    // here. Stopping may destroy this action, hence the check that follows.
    if (stopOnComplete) StopAction(this);
    if (!destroyed()) BaseAction::Complete();
}

void ComponentAction::StopAction(BaseAction* action) {
    if (!action) return;
    Scope scope;
    // Stops descendants, parents before their children, but not the given action itself. The size
    // is read anew each round because stopping a child may change the list.
    for (size_t i = 0; i < action->actions.size(); ++i) {
        BaseAction* child = action->actions[i];
        if (!child || child->destroyed()) continue;
        child->StopPlaying();
        StopAction(child);
    }
}

}  // namespace ViziVuzuza::Actions
