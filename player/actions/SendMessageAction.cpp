/*
 * Reads a message name and its argument at load; Start then picks a receiving entity, sends and
 * completes within the same call.
 */
#include "player/actions/SendMessageAction.h"

#include "engine/core/Entity.h"
#include "engine/core/MessageReceiver.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/components/VelquinPrefabComponent.h"

namespace ViziVuzuza::Actions {

void SendMessageAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    method = HashtableExtensions::GetString(data, "method");
    argument = HashtableExtensions::GetString(data, "argument");
}

void SendMessageAction::Start() {
    InvokeRelations("Start");
    engine::Entity* receiver = nullptr;
    // The target is looked up after the "Start" relations have run. A handle that gives null, for
    // whatever reason, selects the controller's object.
    if (Node* node = targetNode.get()) {
        if (auto* prefab = dynamic_cast<Components::VelquinPrefabComponent*>(node->meshComponent))
            receiver = prefab->Instance();  // none while it is not instantiated: nothing is sent
        else
            receiver = node->entity();
    } else {
        BookContext::Controller* c = controller();
        receiver = c ? c->ControllerObject() : nullptr;
    }
    // A missing receiver or an empty method name skips only the sending; "Complete" still fires.
    if (receiver && !method.empty()) engine::MessageReceiver::Send(*receiver, method, argument);
    Complete();
}

}  // namespace ViziVuzuza::Actions
