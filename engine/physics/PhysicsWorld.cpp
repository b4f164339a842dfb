/*
 * Keeps the list of registered colliders, casts rays against it and turns overlaps into enter and
 * exit calls. SyncTriggers takes a snapshot of the colliders, tests pairs with Overlap, updates
 * contacts_ and then informs listeners through Tell. Removing a collider ends its contacts at
 * once, outside that pass. Listeners can run arbitrary code, including Remove, so contacts hold
 * handles and the lists are settled before the first call goes out.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/Gjk.h"
#include "engine/physics/ITriggerListener.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// One world-space triangle presented as a convex shape, so that Gjk can test mesh surfaces piece
// by piece. The corners are refilled for each triangle.
class TriangleShape : public ConvexShape {
public:
    Vector3 p[3];
    Vector3 Support(const Vector3& d) const override {
        float d0 = Vector3::Dot(p[0], d), d1 = Vector3::Dot(p[1], d), d2 = Vector3::Dot(p[2], d);
        if (d0 >= d1 && d0 >= d2) return p[0];
        return d1 >= d2 ? p[1] : p[2];
    }
    Bounds bounds() const {
        Bounds b;
        b.SetMinMax(Vector3::Min(p[0], Vector3::Min(p[1], p[2])), Vector3::Max(p[0], Vector3::Max(p[1], p[2])));
        return b;
    }
};

// The same key whichever way round the pair comes: ids 7 and 3 both ways give 3 in the high half
// and 7 in the low half.
uint64_t PairKey(const Collider* a, const Collider* b) {
    uint32_t ia = static_cast<uint32_t>(a->GetInstanceID()), ib = static_cast<uint32_t>(b->GetInstanceID());
    if (ia > ib) std::swap(ia, ib);
    return (static_cast<uint64_t>(ia) << 32) | ib;
}

bool IsEmptyShape(const Collider& c) {
    auto* mesh = dynamic_cast<const MeshCollider*>(&c);
    return mesh && mesh->empty();
}

}  // namespace

PhysicsWorld& PhysicsWorld::Instance() {
    // Never destroyed: colliders may still leave the world while statics are torn down.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

PhysicsWorld::PhysicsWorld() {
    updateHook_ = Engine::Instance().onUpdate.Subscribe([this] {
        if (autoSyncTriggers) SyncTriggers();
    });
    // A reset drops the contacts silently; no exit calls are made for them.
    resetHook_ = Engine::Instance().onReset.Subscribe([this] { contacts_.clear(); });
}

void PhysicsWorld::Add(Collider* collider) {
    // worldIndex_ is the collider's slot in colliders_, or negative when it is not in the list,
    // which makes a second Add harmless.
    if (collider->worldIndex_ >= 0) return;
    collider->worldIndex_ = static_cast<int>(colliders_.size());
    colliders_.push_back(collider);
}

void PhysicsWorld::Remove(Collider* collider) {
    int index = collider->worldIndex_;
    if (index < 0) return;
    // Fills the gap with the last collider, so removal needs no shifting but changes the order.
    // Removing slot 1 of 4 moves slot 3 into it. The index is set to -1 afterwards because the
    // removed collider may itself be the last one.
    Collider* last = colliders_.back();
    colliders_[index] = last;
    last->worldIndex_ = index;
    colliders_.pop_back();
    collider->worldIndex_ = -1;
    // Its contacts end now, while it still exists to be named; the other side hears of it if it is
    // still in the world. The collider that left hears nothing.
    std::vector<Handle<Collider>> others;
    // Collects the other sides first and tells them after the erase, since a listener may alter
    // contacts_ in turn.
    std::erase_if(contacts_, [&](const Contact& c) {
        Collider* a = c.a.get();
        Collider* b = c.b.get();
        if (a != collider && b != collider) return false;
        others.push_back(a == collider ? c.b : c.a);
        return true;
    });
    Handle<Collider> self(collider);
    // Handles are tested on each round because an earlier listener may have destroyed either
    // collider.
    for (const Handle<Collider>& other : others)
        if (other && self && other->registered()) Tell(*other.get(), *collider, false);
}

int PhysicsWorld::Raycast(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask,
                          bool hitTriggers) const {
    // Written as a negation so that a NaN distance is turned away too.
    if (results.empty() || !(maxDistance > 0.0f)) return 0;
    const uint32_t mask = static_cast<uint32_t>(layerMask);
    const int capacity = static_cast<int>(results.size());
    int count = 0;
    RaycastHit hit;
    for (Collider* c : colliders_) {
        // The & 31 keeps the shift within 32 bits; layer 35 would test bit 3.
        if (!(mask & (1u << (c->entity()->layer & 31)))) continue;
        if (c->isTrigger() && !hitTriggers) continue;
        // Once the buffer is full only hits nearer than its farthest one matter.
        float limit = count == capacity ? results[capacity - 1].distance : maxDistance;
        float enter;
        // The box test spares the exact shape test for colliders that are missed or start beyond
        // the limit.
        if (!c->bounds().IntersectRay(ray, enter) || enter > limit) continue;
        if (!c->Raycast(ray, hit, limit)) continue;
        // A full buffer gives up its last slot. With capacity 2 holding 3 and 5, a hit at 2 moves
        // 3 over the 5 and takes slot 0.
        int at = count < capacity ? count : capacity - 1;
        if (count < capacity) ++count;
        // Insertion keeps the buffer nearest first; equal distances keep the earlier one first.
        while (at > 0 && results[at - 1].distance > hit.distance) {
            results[at] = results[at - 1];
            --at;
        }
        results[at] = hit;
    }
    return count;
}

// Picks one of three tests: convex against convex, convex against each triangle, or triangle
// against triangle. A shape that is not convex is cast to MeshCollider unchecked, so another such
// collider type would need its own branch. Surfaces are hollow here: a solid floating inside a
// closed mesh without touching a triangle does not overlap it.
bool PhysicsWorld::Overlap(const Collider& a, const Collider& b) {
    if (IsEmptyShape(a) || IsEmptyShape(b)) return false;
    float scale = std::max(a.bounds().size().Magnitude(), b.bounds().size().Magnitude());
    if (a.isConvexShape() && b.isConvexShape()) return Gjk::Intersect(ColliderShape(a), ColliderShape(b), scale);
    const Collider& solid = a.isConvexShape() ? a : b;
    const auto& surface = static_cast<const MeshCollider&>(a.isConvexShape() ? b : a);
    TriangleShape t;
    if (solid.isConvexShape()) {
        ColliderShape shape(solid);
        const Bounds& sb = solid.bounds();
        for (int i = 0; i < surface.triangleCount(); ++i) {
            surface.WorldTriangle(i, t.p[0], t.p[1], t.p[2]);
            if (t.bounds().Intersects(sb) && Gjk::Intersect(t, shape, scale)) return true;
        }
        return false;
    }
    // Two surfaces: any pair of triangles that touch.
    const auto& other = static_cast<const MeshCollider&>(b);
    TriangleShape u;
    for (int i = 0; i < surface.triangleCount(); ++i) {
        surface.WorldTriangle(i, t.p[0], t.p[1], t.p[2]);
        Bounds tb = t.bounds();
        if (!tb.Intersects(other.bounds())) continue;
        for (int j = 0; j < other.triangleCount(); ++j) {
            other.WorldTriangle(j, u.p[0], u.p[1], u.p[2]);
            if (tb.Intersects(u.bounds()) && Gjk::Intersect(t, u, scale)) return true;
        }
    }
    return false;
}

void PhysicsWorld::SyncTriggers() {
    // A listener that asks again from inside a callback gets the answer of the running pass.
    if (syncing_) return;
    syncing_ = true;
    scratch_.clear();
    // The pass works on this copy, with each body looked up once rather than once per pair.
    for (Collider* c : colliders_) scratch_.push_back({c, c->attachedRigidbody()});
    for (Contact& c : contacts_) c.seen = false;
    entered_.clear();
    left_.clear();

    for (size_t i = 0; i < scratch_.size(); ++i) {
        const Candidate& t = scratch_[i];
        if (!t.collider->isTrigger()) continue;
        for (size_t j = 0; j < scratch_.size(); ++j) {
            const Candidate& o = scratch_[j];
            // The outer loop takes triggers only, so a trigger and a plain collider meet once.
            // Triggers in slots 1 and 4 are tested at i = 1, j = 4 and skipped at i = 4, j = 1.
            if (j == i || (o.collider->isTrigger() && j < i)) continue;  // a pair of triggers once
            if (!t.body && !o.body) continue;
            if (t.body && t.body == o.body) continue;  // parts of one body
            if (!t.collider->bounds().Intersects(o.collider->bounds())) continue;
            if (!Overlap(*t.collider, *o.collider)) continue;
            uint64_t key = PairKey(t.collider, o.collider);
            // Binary search depends on contacts_ being sorted by key, so new contacts wait in
            // entered_ until the scan is over.
            auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key,
                                       [](const Contact& c, uint64_t k) { return c.key < k; });
            if (it != contacts_.end() && it->key == key) {
                it->seen = true;
                continue;
            }
            entered_.push_back({key, t.collider, o.collider, true});
        }
    }
    // Contacts not seen again ended.
    for (const Contact& c : contacts_)
        if (!c.seen) left_.push_back(c);
    // Erasing keeps the order of the rest, and each insertion below goes to its sorted place.
    std::erase_if(contacts_, [](const Contact& c) { return !c.seen; });
    for (const Contact& c : entered_) {
        auto it = std::lower_bound(contacts_.begin(), contacts_.end(), c.key,
                                   [](const Contact& x, uint64_t k) { return x.key < k; });
        contacts_.insert(it, c);
    }

    // Listeners may move, disable or destroy colliders; what they change shows at the next sync.
    for (const Contact& c : left_) {
        Collider* a = c.a.get();
        Collider* b = c.b.get();
        if (a && b && a->registered()) Tell(*a, *b, false);
        if (a && b && b->registered()) Tell(*b, *a, false);
    }
    for (const Contact& c : entered_) {
        if (Collider* a = c.a.get(); a && c.b.get()) Tell(*a, *c.b.get(), true);
        if (Collider* b = c.b.get(); b && c.a.get()) Tell(*b, *c.a.get(), true);
    }
    syncing_ = false;
}

// Informs the listeners on the collider's own entity, then those on its body's entity if that is a
// different one; the null slot prevents telling one entity twice.
void PhysicsWorld::Tell(Collider& self, Collider& other, bool enter) {
    Handle<Collider> selfHandle(&self), otherHandle(&other);
    Entity* own = self.entity();
    Rigidbody* body = self.attachedRigidbody();
    Entity* bodyEntity = body ? body->entity() : nullptr;
    Entity* targets[2] = {own, bodyEntity != own ? bodyEntity : nullptr};
    for (Entity* e : targets) {
        if (!e) continue;
        Handle<Entity> entity(e);
        // The entity handle is tested before e is used, since the previous callback may have
        // destroyed it. The collider handles are tested again before each call for the same
        // reason.
        for (int i = 0; entity && i < e->behaviourCount(); ++i) {
            auto* listener = dynamic_cast<ITriggerListener*>(e->GetBehaviourAt(i));
            if (!listener) continue;
            if (!selfHandle || !otherHandle) return;
            if (enter)
                listener->OnTriggerEnter(other);
            else
                listener->OnTriggerExit(other);
        }
    }
}

}  // namespace engine
