#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Record "type" -> action class. Every type name a book may use is listed; a kind whose class has
// not been built yet has no maker and is refused like an unknown name.
class ActionFactory {
public:
    using Maker = std::unique_ptr<BaseAction> (*)();
    struct Kind {
        std::string_view type;
        Maker make;  // null while the kind is not available
    };

    static std::span<const Kind> Kinds();
    // A new action for the type name (compared exactly), or null.
    static std::unique_ptr<BaseAction> Create(std::string_view type);
};

}  // namespace ViziVuzuza::Actions
