/*
 * Interns property names into ids counted from 1, in one table shared by the whole program;
 * entries are never removed, so an id keeps its meaning for the rest of the run.
 */
#include "engine/render/ShaderProperty.h"

#include <deque>
#include <unordered_map>

namespace engine {
namespace {

struct Names {
    std::unordered_map<std::string, int> ids;
    std::deque<std::string> names;  // stable references
};

Names& Table() {
    static Names table;
    return table;
}

}  // namespace

int PropertyToID(std::string_view name) {
    Names& t = Table();
    auto it = t.ids.find(std::string(name));
    if (it != t.ids.end()) return it->second;
    // The first name gets 1, so the 0 in a fresh ShaderProperty matches no name.
    const int id = static_cast<int>(t.names.size()) + 1;
    t.names.emplace_back(name);
    t.ids.emplace(t.names.back(), id);
    return id;
}

const std::string& PropertyName(int id) {
    static const std::string none;
    Names& t = Table();
    return id >= 1 && id <= static_cast<int>(t.names.size()) ? t.names[static_cast<size_t>(id - 1)] : none;
}

}  // namespace engine
