#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// What a run-time copy of a component action takes over from its original.
struct ComponentActionSettings {
    bool stopOnComplete = false;
};

// A reusable sub-graph: its children are the inner actions, with ComponentInAction children as
// entry ports and ComponentOutAction children as exit ports. Starting it fires its ports' "Start"
// relations; stopping it stops everything inside.
class ComponentAction : public BaseAction, public ComponentActionSettings {
public:

    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void Start() override;
    void Stop() override;
    void Complete() override;

    // StopPlaying on every descendant of the action, depth first.
    void StopAction(BaseAction* action);
};

}  // namespace ViziVuzuza::Actions
