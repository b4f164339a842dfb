#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Rigidbody;

// The colliders that take part right now, and the trigger contacts between them. Reached through
// Physics; colliders add and remove themselves as they are enabled and disabled.
class PhysicsWorld {
public:
    static PhysicsWorld& Instance();

    void Add(Collider* collider);
    void Remove(Collider* collider);
    const std::vector<Collider*>& colliders() const { return colliders_; }

    // Nearest hits first; fills at most results.size(); returns how many.
    int Raycast(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask,
                bool hitTriggers) const;

    // Compares the overlaps of this moment with the last ones and tells the listeners.
    void SyncTriggers();
    int contactCount() const { return static_cast<int>(contacts_.size()); }

    bool autoSyncTriggers = true;
    bool queriesHitTriggers = true;

private:
    PhysicsWorld();
    struct Contact {
        uint64_t key = 0;
        Handle<Collider> a, b;
        bool seen = false;
    };
    struct Candidate {
        Collider* collider;
        Rigidbody* body;
    };
    static bool Overlap(const Collider& a, const Collider& b);
    static void Tell(Collider& self, Collider& other, bool enter);
    bool syncing_ = false;

    std::vector<Collider*> colliders_;
    std::vector<Contact> contacts_;  // sorted by key
    std::vector<Candidate> scratch_;
    std::vector<Contact> entered_;
    std::vector<Contact> left_;
    EventSubscription updateHook_;
    EventSubscription resetHook_;
};

}  // namespace engine
