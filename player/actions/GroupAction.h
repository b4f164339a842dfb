#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// A container with no behaviour of its own. It is the one kind whose auto-start reaches its
// children, so a book auto-starts nested actions by putting them in a group.
class GroupAction : public BaseAction {
public:
    bool AutoStartsChildren() const override { return true; }
};

}  // namespace ViziVuzuza::Actions
