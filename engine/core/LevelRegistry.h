#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

    // The app's level list in start-up order (the first is the one it opens with); what "the next
    // level" means for a level that hands over when done, such as the splash.
    static void SetBuildOrder(std::vector<std::string> names);
    // -1 for a level not in the list.
    static int BuildIndex(std::string_view name);
    // Empty outside the list.
    static std::string NameAtBuildIndex(int index);
};

}  // namespace engine
