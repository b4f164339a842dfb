#pragma once

#include <string>
#include <string_view>

#include "engine/core/LevelRegistry.h"

namespace ViziVuzuza {

// The addon scenes built into the application, by the name a book record uses. A book's "addons"
// list names scenes only through this registry; a name it does not hold loads nothing. The level
// of addon "name" is registered with the engine as "name-addon". The application ships none.
class AddonLevels {
public:
    static constexpr const char* kSuffix = "-addon";

    static void Register(const std::string& name, engine::LevelRegistry::Builder builder);
    static void Remove(const std::string& name);
    static bool Contains(std::string_view name);
    static std::string LevelName(std::string_view name) { return std::string(name) + kSuffix; }
};

}  // namespace ViziVuzuza
