#pragma once

#include <cstdint>

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// A hook on arrival: fires "Start" whenever the player arrives at the scene "scene" (every
// arrival with the default -1). Start itself does nothing.
class SceneAction : public BaseAction {
public:
    int32_t sceneId = -1;

    // Called by the scene switch for each shown scene's scene actions (the arriving scene, the
    // overlay) once the arriving scene is prepared and awake; not when a popup opens.
    void OnSceneChange(const Scene* targetScene);
    // Every scene action of every scene of the project whose object is active hears of the arrival.
    static void NotifySceneChange(const Project& project, const Scene* targetScene);

    void Initialize(const Hashtable& data) override;
    void Start() override {}
};

}  // namespace ViziVuzuza::Actions
