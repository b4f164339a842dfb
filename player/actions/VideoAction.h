#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Accepted in book records; it behaves as the base action ("Start", "Stop", "Complete").
class VideoAction : public BaseAction {};

}  // namespace ViziVuzuza::Actions
