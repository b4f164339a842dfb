/*
 * Writes one flag on the target's maze entity, before the base class handles the start or stop.
 */
#include "player/actions/MazeToggleCollisionAction.h"

#include "player/Node.h"
#include "player/minigames/MazeComponent.h"

namespace ViziVuzuza::Actions {

void MazeToggleCollisionAction::SetCollision(bool enabled) {
    if (Node* node = targetNode.get())
        if (node->mazeComponent) node->mazeComponent->mazeCollisionEnabled = enabled;
}

void MazeToggleCollisionAction::Start() {
    // Set first, so steps the base Start sets off already meet the new state.
    SetCollision(true);
    BaseAction::Start();
}

void MazeToggleCollisionAction::Stop() {
    SetCollision(false);
    BaseAction::Stop();
}

}  // namespace ViziVuzuza::Actions
