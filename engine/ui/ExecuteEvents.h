#pragma once

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Handle.h"

namespace engine {

// Delivers an event to an entity's receivers: every enabled behaviour implementing the handler
// kind, in attachment order.
class ExecuteEvents {
public:
    // Calls f(handler) on each receiver of kind T on `target`; true when there was one.
    template <class T, class F>
    static bool Execute(Entity* target, F&& f) {
        if (!target || !target->activeInHierarchy()) return false;
        std::vector<Handle<Behaviour>> receivers;
        Collect<T>(target, receivers);
        for (auto& h : receivers) {
            Behaviour* b = h.get();
            if (!b || !b->isActiveAndEnabled()) continue;
            if (T* t = dynamic_cast<T*>(b)) f(*t);
        }
        return !receivers.empty();
    }

    // Walks up from `root` to the first entity with a receiver of kind T and delivers there;
    // returns that entity (null when none).
    template <class T, class F>
    static Entity* ExecuteHierarchy(Entity* root, F&& f) {
        for (Entity* e = root; e; e = e->parent()) {
            if (Execute<T>(e, f)) return e;
        }
        return nullptr;
    }

    template <class T>
    static bool CanHandleEvent(const Entity* entity) {
        if (!entity || !entity->activeInHierarchy()) return false;
        for (int i = 0; i < entity->behaviourCount(); ++i) {
            Behaviour* b = entity->GetBehaviourAt(i);
            if (b && b->isActiveAndEnabled() && dynamic_cast<T*>(b)) return true;
        }
        return false;
    }

    // The entity at or above `root` that would receive an event of kind T.
    template <class T>
    static Entity* GetEventHandler(Entity* root) {
        for (Entity* e = root; e; e = e->parent())
            if (CanHandleEvent<T>(e)) return e;
        return nullptr;
    }

private:
    template <class T>
    static void Collect(Entity* target, std::vector<Handle<Behaviour>>& out) {
        for (int i = 0; i < target->behaviourCount(); ++i) {
            Behaviour* b = target->GetBehaviourAt(i);
            if (b && b->isActiveAndEnabled() && dynamic_cast<T*>(b)) out.emplace_back(b);
        }
    }
};

}  // namespace engine
