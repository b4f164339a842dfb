/*
 * Maps names to builders under a mutex. Find hands out a pointer into the map, which stays valid
 * while other names come and go but not after its own entry is removed.
 */
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// A name-to-builder table shared by the level and template registries.
template <class Builder>
class NamedRegistry {
public:
    void Register(std::string name, Builder builder) {
        std::lock_guard lock(mutex_);
        // Registering an existing name overwrites the builder in place, so pointers from Find then
        // see the new one.
        builders_[std::move(name)] = std::move(builder);
    }
    const Builder* Find(std::string_view name) const {
        std::lock_guard lock(mutex_);
        auto it = builders_.find(name);
        return it == builders_.end() ? nullptr : &it->second;
    }
    void Remove(std::string_view name) {
        std::lock_guard lock(mutex_);
        auto it = builders_.find(name);
        if (it != builders_.end()) builders_.erase(it);
    }

private:
    mutable std::mutex mutex_;
    // The std::less<> comparator allows lookup by string_view without building a string.
    std::map<std::string, Builder, std::less<>> builders_;
};

}  // namespace engine
