#pragma once

#include "engine/core/Handle.h"
#include "player/actions/DragAction.h"

namespace ViziVuzuza::Components {
class SplineComponent;
}

namespace ViziVuzuza::Actions {

// A drag along a path: the finger pulls its nodes ("objects") along the spline of the "object"
// node, only forwards unless "pingpong", smoothly with "offset" at "speed", turned with the path
// when "local". Letting go leaves a node where it is; the action never completes or aborts by
// itself. Without a path its nodes drag freely.
class DragPathAction : public DragAction {
public:
    engine::Handle<Components::SplineComponent> spline;
    bool local = false;
    bool pingpong = false;
    bool offset = false;
    float speed = 0.0f;
    float pathMinDistance = 1.0f;  // how far the finger's point on the path may be from the node

    void Initialize(const Hashtable& data) override;
    void Start() override;
    void DragComplete(DragAndDrop& handler, Node* node, const engine::Vector3& startPosition,
                      const engine::Vector3& currentPosition) override;
};

}  // namespace ViziVuzuza::Actions
