#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// An entry port of a component: starting the component fires this port's "Start" relations into
// the component's inner actions.
class ComponentInAction : public BaseAction {};

}  // namespace ViziVuzuza::Actions
