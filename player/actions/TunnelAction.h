#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// A pass-through: every Start fires "Start" and then "Complete".
class TunnelAction : public BaseAction {
public:
    void Start() override;
};

}  // namespace ViziVuzuza::Actions
