#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "engine/core/Handle.h"
#include "player/actions/ActionHandle.h"

namespace ViziVuzuza {

namespace Actions {
class BaseAction;
}
class BaseBehaviour;
class Node;
class Scene;

// Record id -> the scene, node or action that carries it. Scenes and nodes take an id only while
// it is free; an action always takes it, replacing whatever held it. Entries are weak: an object
// that was destroyed (or whose entity is about to be) reads as absent, and its id is free again.
class ReferenceTable {
public:
    // False, and no change, when a live object already holds the id.
    bool TryAdd(int32_t id, BaseBehaviour* object);
    void SetAction(int32_t id, Actions::BaseAction* action);

    BaseBehaviour* GetBehaviour(int32_t id) const;
    Node* GetNode(int32_t id) const;
    Scene* GetScene(int32_t id) const;
    Actions::BaseAction* GetAction(int32_t id) const;
    bool Contains(int32_t id) const;
    // Entries ever made, live or not.
    size_t Count() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        engine::Handle<BaseBehaviour> behaviour;
        Actions::ActionHandle action;
    };
    const Entry* Find(int32_t id) const;

    std::unordered_map<int32_t, Entry> entries_;
};

}  // namespace ViziVuzuza
