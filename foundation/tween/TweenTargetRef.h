#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {
class Transform;
}

// What a tween belongs to (Tween::TargetRef): the key of every operation by target. Either an
// engine object (entity, behaviour or transform), compared by instance id and watched, so a
// destroyed target is noticed; or any other object of the caller's (a popup, a scene, an action),
// compared by address.
class TweenTargetRef {
public:
    TweenTargetRef() = default;
    TweenTargetRef(std::nullptr_t) {}
    template <class T>
        requires std::is_class_v<T>
    TweenTargetRef(T* target) {
        if (!target) return;
        if constexpr (std::is_base_of_v<engine::Object, T>)
            SetObject(const_cast<engine::Object*>(static_cast<const engine::Object*>(target)));
        else
            address_ = static_cast<const void*>(target);
    }
    // Any address as an opaque key (never an engine object).
    static TweenTargetRef Opaque(const void* address) {
        TweenTargetRef ref;
        ref.address_ = address;
        return ref;
    }

    explicit operator bool() const { return address_ != nullptr; }
    // Same object: engine objects by instance id (an address may be reused after a destroy), other
    // objects by address. Null equals nothing.
    bool operator==(const TweenTargetRef& other) const {
        if (!address_ || !other.address_) return false;
        if (instanceId_ != 0 || other.instanceId_ != 0) return instanceId_ == other.instanceId_;
        return address_ == other.address_;
    }

    bool isEngineObject() const { return instanceId_ != 0; }
    // An engine object that no longer exists.
    bool destroyed() const { return instanceId_ != 0 && !(life_ && life_->object); }
    // The live engine object, or null.
    engine::Object* object() const { return life_ ? life_->object : nullptr; }
    const void* address() const { return address_; }
    // The transform the target stands for: an entity's own, a behaviour's entity's, or the transform
    // itself; null for other objects and for destroyed ones.
    engine::Transform* ResolveTransform() const;

private:
    void SetObject(engine::Object* object);

    const void* address_ = nullptr;
    std::shared_ptr<engine::ObjectLife> life_;  // engine objects only
    int32_t instanceId_ = 0;
};
