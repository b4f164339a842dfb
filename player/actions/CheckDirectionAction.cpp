/*
 * Fires relations by the sign of the target's exact change on x and then y, with no tolerance;
 * without a target only the base Start runs.
 */
#include "player/actions/CheckDirectionAction.h"

#include "engine/core/Transform.h"
#include "player/Node.h"

namespace ViziVuzuza::Actions {

void CheckDirectionAction::Start() {
    Scope scope;
    Node* node = targetNode.get();
    if (!node) {
        BaseAction::Start();
        return;
    }
    const engine::Vector3 now = node->transform().position();
    if (!hasPosition) {
        position = now;
        hasPosition = true;
        return;
    }
    const float dx = now.x - position.x;
    const float dy = now.y - position.y;
    if (dx == 0.0f && dy == 0.0f) {
        InvokeRelations("None");
    } else {
        if (dx > 0.0f)
            InvokeRelations("Right");
        else if (dx < 0.0f)
            InvokeRelations("Left");
        if (destroyed()) return;
        if (dy > 0.0f)
            InvokeRelations("Up");
        else if (dy < 0.0f)
            InvokeRelations("Down");
    }
    if (destroyed()) return;
    // Keeps the position read before the chains ran, so a move made by one of them counts at the
    // next Start.
    position = now;
    hasPosition = true;
    BaseAction::Start();
}

}  // namespace ViziVuzuza::Actions
