/*
 * Keeps the flag that says whether maze contacts count for this action.
 */
#include "player/actions/MazeOnCollisionAction.h"

namespace ViziVuzuza::Actions {

void MazeOnCollisionAction::Start() {
    BaseAction::Start();
    // The base Start may have destroyed the action.
    if (!destroyed()) isActive = true;
}

void MazeOnCollisionAction::StopPlaying() { isActive = false; }

}  // namespace ViziVuzuza::Actions
