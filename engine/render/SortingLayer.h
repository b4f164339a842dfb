#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Named sorting layers. Renderers of a later layer draw above those of an earlier one, whatever
// their sorting order. "Default" always exists with id 0; ids stay fixed once given.
class SortingLayer {
public:
    // Adds a layer above every existing one and returns its id (the id it has when it exists).
    static int Add(std::string_view name);
    // -1 when there is no layer of that name.
    static int NameToID(std::string_view name);
    static std::string IDToName(int id);
    // Position in drawing order; unknown ids draw as "Default".
    static int GetLayerValueFromID(int id);
    static std::vector<std::string> Names();
};

}  // namespace engine
