/*
 * Maps record ids to weak handles and tests whether the object still lives at each lookup, so dead
 * entries stay in the map until they are overwritten or cleared. Each write sets one handle of the
 * entry and resets the other, so an id answers as a behaviour or as an action, not as both.
 */
#include "player/ReferenceTable.h"

#include "engine/core/Entity.h"
#include "player/BaseBehaviour.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza {

namespace {

BaseBehaviour* Live(const engine::Handle<BaseBehaviour>& handle) {
    BaseBehaviour* b = handle.get();
    if (!b) return nullptr;
    // An entity waiting for its end-of-frame destroy is already gone for the book.
    if (b->entity() && b->entity()->destroyPending()) return nullptr;
    return b;
}

}  // namespace

const ReferenceTable::Entry* ReferenceTable::Find(int32_t id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

bool ReferenceTable::TryAdd(int32_t id, BaseBehaviour* object) {
    if (!object) return false;
    // Contains asks for a live object, not for a map entry, so an id left behind by a dead object
    // passes and its entry is reused below.
    if (Contains(id)) return false;
    Entry& e = entries_[id];
    e.behaviour = engine::Handle<BaseBehaviour>(object);
    e.action.reset();
    return true;
}

void ReferenceTable::SetAction(int32_t id, Actions::BaseAction* action) {
    if (!action) return;
    Entry& e = entries_[id];
    e.behaviour.reset();
    e.action = action->handle();
}

BaseBehaviour* ReferenceTable::GetBehaviour(int32_t id) const {
    const Entry* e = Find(id);
    return e ? Live(e->behaviour) : nullptr;
}

// The cast filters by type: an id held by a scene gives null here.
Node* ReferenceTable::GetNode(int32_t id) const { return dynamic_cast<Node*>(GetBehaviour(id)); }

Scene* ReferenceTable::GetScene(int32_t id) const { return dynamic_cast<Scene*>(GetBehaviour(id)); }

Actions::BaseAction* ReferenceTable::GetAction(int32_t id) const {
    const Entry* e = Find(id);
    return e ? e->action.get() : nullptr;
}

bool ReferenceTable::Contains(int32_t id) const {
    const Entry* e = Find(id);
    return e && (Live(e->behaviour) || e->action.get());
}

}  // namespace ViziVuzuza
