/*
 * Reads a scene id at load and compares it with the arriving scene's id in OnSceneChange.
 */
#include "player/actions/SceneAction.h"

#include "engine/core/Entity.h"
#include "player/Scene.h"

namespace ViziVuzuza::Actions {

void SceneAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    const Value* v = data.Get("scene");
    const int32_t* n = v ? v->TryGet<int32_t>() : nullptr;
    sceneId = n ? *n : -1;
}

void SceneAction::OnSceneChange(Scene* targetScene) {
    // A negative id matches even when targetScene is null; a real id needs a scene to compare
    // with.
    if (sceneId < 0 || (targetScene && targetScene->id == sceneId)) InvokeRelations("Start");
}

}  // namespace ViziVuzuza::Actions
