#include "engine/core/LevelRegistry.h"

#include "engine/core/NamedRegistry.h"

namespace engine {
namespace {

NamedRegistry<LevelRegistry::Builder>& Table() {
    static NamedRegistry<LevelRegistry::Builder> table;
    return table;
}

}  // namespace

void LevelRegistry::Register(std::string name, Builder builder) { Table().Register(std::move(name), std::move(builder)); }
bool LevelRegistry::Contains(std::string_view name) { return Table().Find(name) != nullptr; }
const LevelRegistry::Builder* LevelRegistry::Find(std::string_view name) { return Table().Find(name); }
void LevelRegistry::Remove(std::string_view name) { Table().Remove(name); }

}  // namespace engine
