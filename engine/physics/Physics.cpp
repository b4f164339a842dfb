/*
 * Static front to the single PhysicsWorld, holding no state of its own. Each ray query turns its
 * trigger option into a plain bool through SeesTriggers and hands the rest to
 * PhysicsWorld::Raycast, which does the filtering and sorting. The settings read and write the
 * world's public flags directly, so a change applies from the next query or update.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

bool SeesTriggers(QueryTriggerInteraction q) {
    if (q == QueryTriggerInteraction::UseGlobal) return PhysicsWorld::Instance().queriesHitTriggers;
    return q == QueryTriggerInteraction::Collide;
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // A buffer of one makes the world keep just the nearest hit. Going through a local leaves the
    // caller's hit untouched on a miss.
    RaycastHit found;
    if (PhysicsWorld::Instance().Raycast(ray, std::span<RaycastHit>(&found, 1), maxDistance, layerMask,
                                         SeesTriggers(triggers)) == 0)
        return false;
    hit = found;
    return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask,
                             QueryTriggerInteraction triggers) {
    return PhysicsWorld::Instance().Raycast(ray, results, maxDistance, layerMask, SeesTriggers(triggers));
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    // The world writes at most one hit per collider, so one slot for each is enough and nothing is
    // crowded out.
    std::vector<RaycastHit> hits(PhysicsWorld::Instance().colliders().size());
    int n = RaycastNonAlloc(ray, hits, maxDistance, layerMask, triggers);
    hits.resize(static_cast<size_t>(n));
    return hits;
}

bool Physics::queriesHitTriggers() { return PhysicsWorld::Instance().queriesHitTriggers; }

void Physics::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Instance().queriesHitTriggers = hit; }

void Physics::SyncTriggers() { PhysicsWorld::Instance().SyncTriggers(); }

bool Physics::autoSyncTriggers() { return PhysicsWorld::Instance().autoSyncTriggers; }

void Physics::SetAutoSyncTriggers(bool automatic) { PhysicsWorld::Instance().autoSyncTriggers = automatic; }

}  // namespace engine
