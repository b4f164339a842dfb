#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// The receiving end of a broadcast: while active, each dispatch from a sender fires "Out".
class DispatcherAction : public BaseAction {
public:
    bool active = false;

    // An auto-started dispatcher listens from the scene's awake on, before the auto-start.
    void Awake() override;
    void StopPlaying() override { active = false; }
    void Start() override;
    void Dispatch();
};

}  // namespace ViziVuzuza::Actions
