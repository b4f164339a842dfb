#pragma once

#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class BaseRaycaster;

// One thing under a pointer, as a raycaster found it.
struct RaycastResult {
    Handle<Entity> entity;
    Handle<BaseRaycaster> module;
    float distance = 0;
    int index = 0;  // place in the list of the frame's results
    int depth = 0;  // drawing order of a UI graphic
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    bool isValid() const { return static_cast<bool>(entity) && static_cast<bool>(module); }
    void Clear() { *this = RaycastResult{}; }
};

}  // namespace engine
