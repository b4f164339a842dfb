#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "player/effects/SwitchDirection.h"

namespace ViziVuzuza {

class Player;
class Scene;
class SceneSwitch;

// A transition of a scene switch, in three phases the switch calls in order, each with a
// completion: PreProcess covers the old scene, Process is the transition proper once the new
// scene is prepared and shown behind the cover, PostProcess uncovers. This plain effect draws
// nothing and completes every phase within the call. Every phase calls its completion exactly
// once when it finishes normally: the switch has no time-out and waits for each.
//
// The switch keeps one instance per effect class on its own object and writes `direction`,
// `oldScene` and `newScene` before each use; PostProcess clears the scenes.
class BaseEffect : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    Player* player = nullptr;
    SceneSwitch* sceneSwitch = nullptr;
    SwitchDirection direction = SwitchDirection::Forward;
    Scene* oldScene = nullptr;
    Scene* newScene = nullptr;
    // The player's way to point touch input at a scene (none: touches off for the 3D book and the
    // camera view); the switch hands it over. Empty while nothing takes such touches.
    std::function<void(Scene*)> setGlobalRaycasterScene;

    // Whether the switch folds and unfolds the objects of 3D pop-up pages around this effect.
    virtual bool ObjectsRevealingRequired() const { return false; }
    virtual void PreProcess(Callback onComplete);
    virtual void Process(Callback onComplete);
    virtual void PostProcess(Callback onComplete);

protected:
    void SetGlobalRaycasterScene(Scene* scene) const {
        if (setGlobalRaycasterScene) setGlobalRaycasterScene(scene);
    }
    static void Complete(const Callback& onComplete) {
        if (onComplete) onComplete();
    }
};

}  // namespace ViziVuzuza
