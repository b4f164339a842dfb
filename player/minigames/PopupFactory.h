#pragma once

#include <span>
#include <string_view>

namespace engine {
class Entity;
}

namespace ViziVuzuza::Popups {

class BasePopup;

// A popup scene record's "popup" kind -> the game behaviour it carries. Kinds whose game has not
// been built yet have no maker and attach nothing, like an unknown kind.
class PopupFactory {
public:
    using Maker = BasePopup* (*)(engine::Entity& entity);
    struct Kind {
        std::string_view name;
        Maker make;  // null while the game is not available
    };

    static std::span<const Kind> Kinds();
    // The new behaviour on the entity, or null.
    static BasePopup* Build(engine::Entity& entity, std::string_view kind);
};

}  // namespace ViziVuzuza::Popups
