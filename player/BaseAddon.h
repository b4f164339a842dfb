#pragma once

#include "engine/core/Behaviour.h"

namespace ViziVuzuza {

class Scene;

// A behaviour of an addon level loaded with a book scene. While enabled it is in the player's
// addons and hears about every scene that is prepared.
class BaseAddon : public engine::Behaviour {
public:
    virtual void SceneInitialize(Scene* scene) { (void)scene; }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ViziVuzuza
