#pragma once

// Part of Tween.h; include that header.

#include <cstdint>
#include <type_traits>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

// What a tween belongs to: the key of every operation by target. Either an engine object (entity,
// behaviour or transform), compared by instance id and watched, so a destroyed target is noticed;
// or any other object of the caller's (a popup, a scene, an action), compared by address.
class Tween::TargetRef {
public:
    TargetRef() = default;
    TargetRef(std::nullptr_t) {}
    template <class T>
        requires std::is_class_v<T>
    TargetRef(T* target) {
        if (!target) return;
        if constexpr (std::is_base_of_v<engine::Object, T>)
            SetObject(const_cast<engine::Object*>(static_cast<const engine::Object*>(target)));
        else
            address_ = static_cast<const void*>(target);
    }
    // Any address as an opaque key (never an engine object).
    static TargetRef Opaque(const void* address) {
        TargetRef ref;
        ref.address_ = address;
        return ref;
    }

    explicit operator bool() const { return address_ != nullptr; }
    // Same object: engine objects by instance id (an address may be reused after a destroy), other
    // objects by address. Null equals nothing.
    bool operator==(const TargetRef& other) const {
        if (!address_ || !other.address_) return false;
        if (instanceId_ != 0 || other.instanceId_ != 0) return instanceId_ == other.instanceId_;
        return address_ == other.address_;
    }

    bool isEngineObject() const { return instanceId_ != 0; }
    // An engine object that no longer exists.
    bool destroyed() const { return instanceId_ != 0 && !object_; }
    // The live engine object, or null.
    engine::Object* object() const { return object_.get(); }
    const void* address() const { return address_; }
    // The transform the target stands for: an entity's own, a behaviour's entity's, or the transform
    // itself; null for other objects and for destroyed ones.
    engine::Transform* ResolveTransform() const;

private:
    void SetObject(engine::Object* object);

    const void* address_ = nullptr;
    engine::Handle<engine::Object> object_;
    int32_t instanceId_ = 0;
};
