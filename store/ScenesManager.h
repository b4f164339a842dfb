#pragma once

#include "engine/core/Event.h"

// The shell's side of the player's scene changes: the two shell-wide events raised around them.
// The behaviour that raises them (loading screen around every change, the scene history, the back
// key) joins this class with the scene flow; the shell's managers and fading UI elements
// subscribe here already.
class ScenesManager {
public:
    // The book's main menu has been reached.
    static inline engine::Event<> onMainMenuLoaded;
    // The player begins a scene change.
    static inline engine::Event<> onStartSceneChange;
};
