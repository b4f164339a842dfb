#pragma once

#include "engine/core/Handle.h"
#include "player/actions/BaseAction.h"

namespace engine {
class Collider;
}
namespace ViziVuzuza::Components {
class MeshComponent;
}

namespace ViziVuzuza::Actions {

// One node's collider ("object") meeting the nodes it reacts to ("objects"): "Enter" when one of
// them comes into the target's trigger volume, "Exit" when it leaves. While active the target's
// collider is a trigger on a kinematic body, and every node involved keeps its collider on.
class TriggerAction : public BaseAction {
public:
    bool isActive = false;

    ~TriggerAction() override;

    void Start() override;
    void StopPlaying() override;

    void OnEnter(engine::Collider* other);
    void OnExit(engine::Collider* other);

private:
    // Fires the exit point once for every listed node (listed twice: twice) that owns `other`.
    void Fire(engine::Collider* other, const char* exitPoint);

    engine::Handle<Components::MeshComponent> target_;
    std::vector<engine::Handle<Components::MeshComponent>> others_;
    int enterToken_ = 0;
    int exitToken_ = 0;
};

}  // namespace ViziVuzuza::Actions
