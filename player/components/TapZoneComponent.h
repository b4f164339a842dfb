#pragma once

#include "engine/core/Handle.h"
#include "player/components/MeshComponent.h"

namespace engine {
class BoxCollider;
}

namespace ViziVuzuza::Components {

// An invisible touch area ("tapzone"): a thin 10 x 10 box in the node's local units, centred on the
// node, and no mesh or renderer. Scaling the node scales the area. The box is made disabled and is
// switched on and off by its users and the node's visibility, as every mesh collider is; with no
// renderer the mesh counts as shown.
class TapZoneComponent : public MeshComponent {
public:
    static constexpr float kSide = 10.0f;
    static constexpr float kDepth = 0.001f;

    // A run-time copy gets its own disabled box and nothing else of the original.
    void Initialize(MeshComponent& m) override;
    using MeshComponent::Initialize;
    void CreateRenderer(const TablePtr& data) override;
    void CreateMesh(const TablePtr& data) override;
    void OnDestroy() override;

private:
    engine::Handle<engine::BoxCollider> box_;
};

}  // namespace ViziVuzuza::Components
