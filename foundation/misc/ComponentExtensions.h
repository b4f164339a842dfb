#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/Behaviour.h"
#include "engine/core/CloneMap.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

// Helpers on a component attached to an entity.
class ComponentExtensions {
public:
    // Plays a clip once on the component's entity at volume (0..1): the first attached audio
    // source that is not playing now is reused, else a new one is attached with play on awake
    // off. The source's other settings stay as they are. Returns the source; nullptr (playing
    // nothing, attaching nothing) for a missing or destroyed clip or component.
    static engine::AudioSource* PlaySound(const engine::Behaviour* component,
                                          const std::shared_ptr<engine::AudioClip>& clip, float volume);

    // Places a copy of a template under the component: the template's entity is cloned, the copy is
    // made a child of the component's transform and reset to local position 0, local angles 0 and
    // local scale 1, in that order. T is the template's kind (an Entity, a Transform or a behaviour);
    // the result is the same part of the copy, or nullptr when component or template is missing (or a
    // behaviour template cannot be cloned).
    template <class T>
    static T* CreateInstance(const engine::Behaviour* component, const T* prefab) {
        if (!component || !component->entity()) return nullptr;
        return CreateInstance(&component->transform(), prefab);
    }

    template <class T>
    static T* CreateInstance(engine::Transform* component, const T* prefab) {
        static_assert(std::is_base_of_v<engine::Object, T>);
        if (!component || !prefab) return nullptr;
        engine::CloneMap map;
        const engine::Entity* source = nullptr;
        if constexpr (std::is_base_of_v<engine::Entity, T>) {
            source = prefab;
        } else {
            source = prefab->entity();
        }
        if (!source) return nullptr;
        engine::Entity* copy = PlaceCopy(*component, *source, map);
        if constexpr (std::is_base_of_v<engine::Entity, T>) {
            return static_cast<T*>(copy);
        } else {
            return map.Find(prefab);
        }
    }

private:
    static engine::Entity* PlaceCopy(engine::Transform& parent, const engine::Entity& prefab, engine::CloneMap& map);
};
