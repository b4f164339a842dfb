#pragma once

#include <string>

#include "engine/core/Behaviour.h"

// The first scene of a build whose content comes as an expansion download: nothing to wait for on
// this platform, so at the end of its first frame it loads the scene after it.
class DownloadObb : public engine::Behaviour {
public:
    std::string nextLevel;  // the second scene of the application's list

    void Start() override {}
    void LateUpdate() override;
};
