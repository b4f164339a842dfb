#include "player/actions/SceneAction.h"

#include "engine/core/Entity.h"
#include "player/Project.h"
#include "player/Scene.h"

namespace ViziVuzuza::Actions {

void SceneAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    const Value* v = data.Get("scene");
    const int32_t* n = v ? v->TryGet<int32_t>() : nullptr;
    sceneId = n ? *n : -1;
}

void SceneAction::OnSceneChange(const Scene* targetScene) {
    if (sceneId < 0 || (targetScene && targetScene->id == sceneId)) InvokeRelations("Start");
}

void SceneAction::NotifySceneChange(const Project& project, const Scene* targetScene) {
    Scope scope;
    // A copy: a hook's relations may switch scenes and change the list.
    const std::vector<Scene*> scenes = project.scenes;
    for (Scene* scene : scenes) {
        if (!scene || !scene->entity() || !scene->entity()->activeInHierarchy()) continue;
        for (size_t i = 0; i < scene->allSceneActions.size(); ++i)
            if (auto* hook = dynamic_cast<SceneAction*>(scene->allSceneActions[i]); hook && !hook->destroyed())
                hook->OnSceneChange(targetScene);
    }
}

}  // namespace ViziVuzuza::Actions
