/*
 * Forwards each call to one table of builders keyed by name. The table is created on first use, so
 * static initialisers in other files can register builders in whatever order they run.
 */
#include "engine/core/TemplateRegistry.h"

#include "engine/core/NamedRegistry.h"

namespace engine {
namespace {

NamedRegistry<TemplateRegistry::Builder>& Table() {
    static NamedRegistry<TemplateRegistry::Builder> table;
    return table;
}

}  // namespace

void TemplateRegistry::Register(std::string name, Builder builder) { Table().Register(std::move(name), std::move(builder)); }
bool TemplateRegistry::Contains(std::string_view name) { return Table().Find(name) != nullptr; }
const TemplateRegistry::Builder* TemplateRegistry::Find(std::string_view name) { return Table().Find(name); }
void TemplateRegistry::Remove(std::string_view name) { Table().Remove(name); }

}  // namespace engine
