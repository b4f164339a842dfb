#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Restarts the scene being shown (the open popup, else the current scene) a moment after Start,
// once the relation chain that started it has run out. The short delay is not paused or stopped
// with the scene, but it is tied to the action: a book closed meanwhile cancels it. Nothing is fired.
class ResetSceneAction : public BaseAction {
public:
    static constexpr float kDelay = 0.001f;

    ~ResetSceneAction() override;
    void Start() override;
};

}  // namespace ViziVuzuza::Actions
