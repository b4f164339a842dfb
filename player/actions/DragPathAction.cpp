/*
 * Adds a path to the base drag: once the base has attached its handlers, each is given the first
 * spline found on the target node. Without a spline they move freely.
 */
#include "player/actions/DragPathAction.h"

#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/actions/DragAndDrop.h"
#include "player/components/SplineComponent.h"

namespace ViziVuzuza::Actions {

void DragPathAction::Initialize(const Hashtable& data) {
    DragAction::Initialize(data);
    local = HashtableExtensions::GetBool(data, "local", false);
    pingpong = HashtableExtensions::GetBool(data, "pingpong", false);
    offset = HashtableExtensions::GetBool(data, "offset", false);
    speed = HashtableExtensions::GetFloat(data, "speed", 0.0f);
    // The base reads the same key as its drop distance; here it limits how far a pull may jump.
    pathMinDistance = HashtableExtensions::GetFloat(data, "min_distance", 1.0f);
}

void DragPathAction::Start() {
    // Read before the base call, which sets the running state; a repeated start must not send
    // nodes back to the path's beginning.
    const bool wasRunning = running();
    DragAction::Start();
    if (wasRunning) return;
    spline = {};
    if (Node* path = targetNode.get())
        for (Components::BaseComponent* c : path->components)
            if (auto* s = dynamic_cast<Components::SplineComponent*>(c)) {
                spline = s;
                break;
            }
    if (!spline) return;
    for (const engine::Handle<DragAndDrop>& slot : dragAndDrops)
        if (DragAndDrop* handler = slot.get()) handler->SetPath(spline.get());
}

// Letting go on a path neither settles the node, sends it home nor completes the action.
void DragPathAction::DragComplete(DragAndDrop& /*handler*/, Node* /*node*/, const engine::Vector3& /*startPosition*/,
                                  const engine::Vector3& /*currentPosition*/) {}

}  // namespace ViziVuzuza::Actions
