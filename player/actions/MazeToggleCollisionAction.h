#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Switches the blocking and contacts of its target node's maze entity: on at Start, off at Stop.
// A target without a maze entity changes nothing; the relations fire either way.
class MazeToggleCollisionAction : public BaseAction {
public:
    void Start() override;
    void Stop() override;

private:
    void SetCollision(bool enabled);
};

}  // namespace ViziVuzuza::Actions
