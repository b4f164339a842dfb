#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Level;

// Named level builders (the app's scenes are code): a builder fills the level it is given with
// entities; roots made with Entity::Create land in it.
class LevelRegistry {
public:
    using Builder = std::function<void(Level&)>;

    static void Register(std::string name, Builder builder);
    static bool Contains(std::string_view name);
    static const Builder* Find(std::string_view name);
    static void Remove(std::string_view name);
};

}  // namespace engine
