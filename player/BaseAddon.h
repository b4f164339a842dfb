#pragma once

#include <vector>

#include "engine/core/Behaviour.h"

namespace ViziVuzuza {

class Scene;

// A behaviour of an addon level loaded with a book scene. While enabled it is in the list of
// enabled addons and hears about every scene that is prepared. Addon levels are built by the
// application, outside the book tree, so nothing hands them the book's context: they enlist here,
// and the player reads the list as its `addons`.
class BaseAddon : public engine::Behaviour {
public:
    // Enabled addons, in the order they came.
    static inline std::vector<BaseAddon*> enabled;

    virtual void SceneInitialize(Scene* scene) { (void)scene; }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ViziVuzuza
