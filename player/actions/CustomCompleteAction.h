#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// The hook a finishing mini-game completes instead of closing its popup: while active, the game's
// end fires this action's "Complete" relations and the book decides what follows.
class CustomCompleteAction : public BaseAction {
public:
    // Set by Start, cleared by Stop only (completing or leaving the scene keeps it).
    bool isActive = false;

    bool TakesPopupCompletion() const override { return isActive; }
    void Start() override;
    void Stop() override;
};

}  // namespace ViziVuzuza::Actions
