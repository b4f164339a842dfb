#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "player/actions/ActionHandle.h"

namespace ViziVuzuza::Actions {

// An edge of the action graph: when the owner leaves through exitPoint, the target's inPoint runs.
struct Relation {
    int32_t actionId = 0;  // record id of the target, looked up at every firing
    // The target itself; set only in relations of cloned sub-graphs, which point at their clones.
    ActionHandle action;
    std::optional<std::string> inPoint;    // none: the target does nothing
    std::optional<std::string> exitPoint;  // none: the relation never fires
};

}  // namespace ViziVuzuza::Actions
