#pragma once

#include <cstdint>

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Goes to the scene with record id "scene": a popup scene opens over the page, any other is switched
// to; an id that names no scene (also the default -1) turns to the next page.
//
// Start hands the request to a per-frame routine on the book's project object, so it goes on after
// the action's scene is left: it waits while a switch or popup change runs, then while a 3D book
// turns a page, then asks once. The routine holds only a copy of the id and ends with the book: a
// book closed while it waits hears nothing more from it. Nothing is fired; the action never
// completes.
class ChangeSceneAction : public BaseAction {
public:
    int32_t sceneId = -1;

    void Initialize(const Hashtable& data) override;
    void Start() override;
};

}  // namespace ViziVuzuza::Actions
