#pragma once

#include <unordered_map>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

// Originals to copies during Entity::Clone, so cloned behaviours can point at their cloned peers.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    // The copy of an object inside the cloned tree, or the original itself when it lies outside.
    template <class T>
    T* Map(T* original) const {
        if (!original) return nullptr;
        auto it = map_.find(original);
        return it == map_.end() ? original : static_cast<T*>(it->second);
    }
    template <class T>
    Handle<T> Map(const Handle<T>& original) const {
        return Handle<T>(Map(original.get()));
    }
    // The copy, or nullptr when the object was not cloned.
    template <class T>
    T* Find(const T* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace engine
