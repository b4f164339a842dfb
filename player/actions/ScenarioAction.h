#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Chooses which scenes make up the book's pages: the scene ids of "objects" become the enabled
// scenes (besides the rating scenes, which keep their state) and the page list is rebuilt. Fires
// "Start"; never completes.
class ScenarioAction : public BaseAction {
public:
    void Start() override;
};

}  // namespace ViziVuzuza::Actions
