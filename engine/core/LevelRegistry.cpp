/*
 * Passes level builders on to one shared NamedRegistry and keeps the start-up order as a separate
 * list of names. Both are function-local statics, built on first use, so static initialisers
 * elsewhere can register levels in any order.
 */
#include "engine/core/LevelRegistry.h"

#include "engine/core/NamedRegistry.h"

#include <algorithm>

namespace engine {
namespace {

NamedRegistry<LevelRegistry::Builder>& Table() {
    static NamedRegistry<LevelRegistry::Builder> table;
    return table;
}

std::vector<std::string>& BuildOrder() {
    static std::vector<std::string> order;
    return order;
}

}  // namespace

void LevelRegistry::Register(std::string name, Builder builder) { Table().Register(std::move(name), std::move(builder)); }
bool LevelRegistry::Contains(std::string_view name) { return Table().Find(name) != nullptr; }
const LevelRegistry::Builder* LevelRegistry::Find(std::string_view name) { return Table().Find(name); }
void LevelRegistry::Remove(std::string_view name) { Table().Remove(name); }

// Replaces the whole list. Names are not checked against the builders, so a listed name may have
// no builder.
void LevelRegistry::SetBuildOrder(std::vector<std::string> names) { BuildOrder() = std::move(names); }

// A repeated name gives its first position: in the order A, B, A, looking up A returns 0.
int LevelRegistry::BuildIndex(std::string_view name) {
    const auto& order = BuildOrder();
    auto it = std::find(order.begin(), order.end(), name);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

std::string LevelRegistry::NameAtBuildIndex(int index) {
    const auto& order = BuildOrder();
    return index >= 0 && index < static_cast<int>(order.size()) ? order[static_cast<size_t>(index)] : std::string();
}

}  // namespace engine
