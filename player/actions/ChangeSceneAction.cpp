#include "player/actions/ChangeSceneAction.h"

#include "engine/core/Routine.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Project.h"
#include "player/Scene.h"

namespace ViziVuzuza::Actions {

namespace {

// Everything is copied in: the action may be freed while this waits; the book's project ends the
// routine when it goes.
engine::Routine ChangeScene(Project* project, BookContext::Controller* controller, int32_t sceneId) {
    while (controller->Switching()) co_await engine::NextFrame{};
    while (controller->PageTurning()) co_await engine::NextFrame{};
    Scene* target = project->SceneById(sceneId);
    if (!target)
        controller->NextPage();
    else if (target->type == Scene::Type::Popup)
        controller->ShowPopup(target);
    else
        controller->SwitchToScene(target, nullptr, false);
}

}  // namespace

void ChangeSceneAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    // Only an integer names a scene; anything else counts as absent.
    const Value* v = data.Get("scene");
    const int32_t* n = v ? v->TryGet<int32_t>() : nullptr;
    sceneId = n ? *n : -1;
}

void ChangeSceneAction::Start() {
    BookContext::Controller* c = controller();
    if (!project || !c || !project->entity()) return;
    project->StartRoutine(ChangeScene(project, c, sceneId));
}

}  // namespace ViziVuzuza::Actions
