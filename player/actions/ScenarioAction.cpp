/*
 * Works in two passes, off and then on, so a listed scene ends enabled although the first pass
 * cleared it.
 */
#include "player/actions/ScenarioAction.h"

#include "player/Project.h"
#include "player/Scene.h"

namespace ViziVuzuza::Actions {

void ScenarioAction::Start() {
    // Without ids the enabled scenes and the pages stay as they are.
    if (project && targetObjectIds && !targetObjectIds->empty()) {
        for (Scene* s : project->scenes)
            if (s && s->filter != Scene::Filter::RateBefore && s->filter != Scene::Filter::RateAfter) s->isEnabled = false;
        for (int32_t sceneId : *targetObjectIds)
            if (Scene* s = project->SceneById(sceneId)) s->isEnabled = true;
        project->UpdatePages();
    }
    InvokeRelations("Start");
}

}  // namespace ViziVuzuza::Actions
