/*
 * Lets a named call from outside enter the action graph. Start opens the receiver, Stop and
 * ResetAction close it, and CallFirst searches scenes for an open one and runs it.
 */
#include "player/actions/MessageReceiverAction.h"

#include "foundation/data/HashtableExtensions.h"
#include "player/Scene.h"

namespace ViziVuzuza::Actions {

void MessageReceiverAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    method = HashtableExtensions::GetString(data, "method");
}

void MessageReceiverAction::Start() {
    InvokeRelations("Start");
    // Set after the "Start" relations, so a call made by one of them does not find a newly started
    // receiver.
    active = true;
}

void MessageReceiverAction::Stop() {
    BaseAction::Stop();
    active = false;
}

void MessageReceiverAction::ResetAction() {
    BaseAction::ResetAction();
    active = false;
}

void MessageReceiverAction::Run() { InvokeRelations("Complete"); }

bool MessageReceiverAction::CallFirst(const std::vector<Scene*>& scenes, std::string_view name) {
    Scope scope;
    for (Scene* scene : scenes) {
        if (!scene) continue;
        for (size_t i = 0; i < scene->allSceneActions.size(); ++i) {
            auto* receiver = dynamic_cast<MessageReceiverAction*>(scene->allSceneActions[i]);
            // A closed or destroyed receiver is passed over, so a later one with the same name can
            // answer.
            if (receiver && !receiver->destroyed() && receiver->active && receiver->method == name) {
                receiver->Run();
                return true;
            }
        }
    }
    return false;
}

}  // namespace ViziVuzuza::Actions
