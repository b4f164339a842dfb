#pragma once

#include <span>
#include <string_view>

namespace engine {
class Entity;
}

namespace ViziVuzuza {

namespace Components {
class BaseComponent;
}
class BaseBehaviour;

// Record component key -> component class and the shortcut fields it sets on its owner. Every key
// a book may use is listed; a kind whose class has not been built yet has no maker and is refused
// like an unknown key.
class ComponentFactory {
public:
    // Adds the component to the owner's entity.
    using Maker = Components::BaseComponent* (*)(engine::Entity& entity);
    // Points the owner's shortcut fields at the new component.
    using Shortcuts = void (*)(BaseBehaviour& owner, Components::BaseComponent* component);
    struct Kind {
        std::string_view key;
        Maker make;  // null while the kind is not available
        Shortcuts shortcuts;
    };

    static std::span<const Kind> Kinds();
    // The kind for a key (compared exactly), or null.
    static const Kind* Find(std::string_view key);
    // A new component of that kind on the owner's entity with its shortcuts set; null when the
    // key is unknown or its class is not available.
    static Components::BaseComponent* Build(BaseBehaviour& owner, std::string_view key);
};

}  // namespace ViziVuzuza
