/*
 * Gives a node a touch box without visible geometry, created once and destroyed with the
 * component.
 */
#include "player/components/TapZoneComponent.h"

#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider.h"

namespace ViziVuzuza::Components {

void TapZoneComponent::Initialize(MeshComponent& m) {
    (void)m;
    CreateMesh(nullptr);
}

void TapZoneComponent::CreateRenderer(const TablePtr& data) { (void)data; }

void TapZoneComponent::CreateMesh(const TablePtr& data) {
    (void)data;
    // A repeated call keeps the existing collider; otherwise the entity would collect boxes and
    // box_ would track just the newest.
    if (meshCollider) return;
    auto* box = entity()->AddBehaviour<engine::BoxCollider>();
    box->SetSize(engine::Vector3(kSide, kSide, kDepth));
    box->SetEnabled(false);
    meshCollider = box;
    box_ = engine::Handle<engine::BoxCollider>(box);
}

void TapZoneComponent::OnDestroy() {
    MeshComponent::OnDestroy();
    if (engine::BoxCollider* box = box_.get()) engine::Object::Destroy(box);
    box_.reset();
}

}  // namespace ViziVuzuza::Components
