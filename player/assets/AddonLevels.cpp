/*
 * Keeps the set of addon names in step with the engine's level registry, where each has its
 * suffixed name.
 */
#include "player/assets/AddonLevels.h"

#include <set>

namespace ViziVuzuza {

namespace {

// Created on first use, so registering during static initialisation works; std::less<> allows
// lookup by string_view.
std::set<std::string, std::less<>>& Names() {
    static std::set<std::string, std::less<>> names;
    return names;
}

}  // namespace

void AddonLevels::Register(const std::string& name, engine::LevelRegistry::Builder builder) {
    Names().insert(name);
    engine::LevelRegistry::Register(LevelName(name), std::move(builder));
}

void AddonLevels::Remove(const std::string& name) {
    Names().erase(name);
    engine::LevelRegistry::Remove(LevelName(name));
}

bool AddonLevels::Contains(std::string_view name) { return Names().count(name) > 0; }

}  // namespace ViziVuzuza
