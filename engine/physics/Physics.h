#pragma once

#include <limits>
#include <span>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// Queries on the colliders of the world. Layer masks have bit n set for entity layer n; -1 means
// every layer. Trigger contacts are compared once a frame, right after the behaviours' Update.
class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = Infinity, int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Up to results.size() hits, nearest first (a full buffer holds the nearest ones); returns the
    // number written. Allocates nothing.
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = Infinity,
                               int layerMask = AllLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity, int layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Whether queries see triggers when they say UseGlobal (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Trigger contacts now, rather than at the frame's update (tests; code that moved things and
    // needs the answer at once).
    static void SyncTriggers();
    // Off: contacts change only on SyncTriggers.
    static bool autoSyncTriggers();
    static void SetAutoSyncTriggers(bool automatic);
};

}  // namespace engine
