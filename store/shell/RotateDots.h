#pragma once

#include "store/shell/AnimateDotsCommand.h"

namespace DotsAnimations {

// All dots turning together, one full turn per cycle.
class RotateDots : public AnimateDotsCommand {
public:
    using AnimateDotsCommand::AnimateDotsCommand;
    void Animate() override;
};

}  // namespace DotsAnimations
