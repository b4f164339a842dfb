#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Entity;

// Named object templates shipped with the app: a builder makes a fresh entity tree under parent
// (nullptr: a root) and returns its root. A name from outside input is only ever a key here.
class TemplateRegistry {
public:
    using Builder = std::function<Entity*(Entity* parent)>;

    static void Register(std::string name, Builder builder);
    static bool Contains(std::string_view name);
    static const Builder* Find(std::string_view name);
    static void Remove(std::string_view name);
};

}  // namespace engine
