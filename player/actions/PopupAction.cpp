/*
 * Opens a popup scene and follows it until it closes. Start records this action in the project as
 * the owner of the popup, and OnPopupClosed later finds the active action by scene id and releases
 * it. That shared owner pointer decides whether StopPlaying may close the popup.
 */
#include "player/actions/PopupAction.h"

#include "player/Project.h"
#include "player/Scene.h"

namespace ViziVuzuza::Actions {

void PopupAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    const Value* v = data.Get("scene");
    const int32_t* n = v ? v->TryGet<int32_t>() : nullptr;
    // A missing value or one of another type gives -1; Start then opens nothing but still fires
    // "Start".
    sceneId = n ? *n : -1;
}

void PopupAction::Start() {
    isActive = true;
    if (sceneId >= 0 && project) {
        if (Scene* popup = project->SceneById(sceneId)) {
            project->currentPopupAction = this;
            if (BookContext::Controller* c = controller()) c->ShowPopup(popup);
        }
    }
    InvokeRelations("Start");
}

void PopupAction::Complete() {
    isActive = false;
    BaseAction::Complete();
}

void PopupAction::StopPlaying() {
    BookContext::Controller* c = controller();
    if (!c || !project || project->currentPopupAction != this) return;
    Scene* open = c->GetCurrentPopup();
    if (!open || open->id != sceneId) return;
    // Ownership is given up before hiding, so a nested StopPlaying returns early.
    project->currentPopupAction = nullptr;
    c->HidePopup(nullptr, false);
}

void PopupAction::ResetAction() {
    BaseAction::ResetAction();
    isActive = false;
    if (project && project->currentPopupAction == this) project->currentPopupAction = nullptr;
}

bool PopupAction::OnPopupClosed(Scene* scene, int32_t popupId, bool completed) {
    if (!scene) return false;
    Scope scope;
    for (size_t i = 0; i < scene->allSceneActions.size(); ++i) {
        auto* popup = dynamic_cast<PopupAction*>(scene->allSceneActions[i]);
        if (!popup || popup->destroyed() || popup->sceneId != popupId || !popup->isActive) continue;
        // Cleared before Complete or Stop, so a StopPlaying set off by either does not hide a
        // popup again.
        if (popup->project && popup->project->currentPopupAction == popup) popup->project->currentPopupAction = nullptr;
        if (completed)
            popup->Complete();
        else
            popup->Stop();
        popup->InvokeRelations("Close");
        return true;
    }
    return false;
}

}  // namespace ViziVuzuza::Actions
