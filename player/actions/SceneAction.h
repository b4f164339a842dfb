#pragma once

#include <cstdint>

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// A hook on arrival: fires "Start" whenever the player arrives at the scene "scene" (every
// arrival with the default -1). Start itself does nothing.
class SceneAction : public BaseAction {
public:
    int32_t sceneId = -1;

    // Called by the scene switch for each shown scene's actions (the arriving scene, the overlay)
    // once the arriving scene is prepared and awake; not when a popup opens.
    void OnSceneChange(Scene* targetScene) override;

    void Initialize(const Hashtable& data) override;
    void Start() override {}
};

}  // namespace ViziVuzuza::Actions
