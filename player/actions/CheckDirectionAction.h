#pragma once

#include "engine/math/Vector3.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Tells which way its target moved since the last Start: "Right"/"Left", then "Up"/"Down", or
// "None", each followed by "Start". The first Start only records where the target is.
class CheckDirectionAction : public BaseAction {
public:
    engine::Vector3 position;  // the last recorded world position
    bool hasPosition = false;

    void StopPlaying() override { hasPosition = false; }
    void Start() override;
};

}  // namespace ViziVuzuza::Actions
