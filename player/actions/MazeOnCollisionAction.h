#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Tells the book when the maze's hero touches ("In") or leaves ("Out") the maze entity of its
// target node (a clone's source counts), but only while active: from Start until it stops.
class MazeOnCollisionAction : public BaseAction {
public:
    bool isActive = false;

    void Start() override;
    void StopPlaying() override;
};

}  // namespace ViziVuzuza::Actions
