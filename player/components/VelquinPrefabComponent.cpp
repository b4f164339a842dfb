#include "player/components/VelquinPrefabComponent.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "foundation/data/Hashtable.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/components/TwinklingStars.h"

namespace ViziVuzuza::Components {

namespace {

// The templates the player ships with. A book names one by its key; nothing is ever loaded from a
// path it gives.
void RegisterBuiltInTemplates() {
    static const bool registered = [] {
        engine::TemplateRegistry::Register(std::string(VelquinPrefabComponent::kPrefix) + TwinklingStars::kName,
                                           &TwinklingStars::Build);
        return true;
    }();
    (void)registered;
}

}  // namespace

void VelquinPrefabComponent::Initialize(const TablePtr& data) {
    MeshComponent::Initialize(data);
    path = data ? HashtableExtensions::GetString(*data, "path", "") : std::string();
}

void VelquinPrefabComponent::CreateRenderer(const TablePtr& data) { (void)data; }

void VelquinPrefabComponent::CreateMesh(const TablePtr& data) { (void)data; }

void VelquinPrefabComponent::SetRenderOrder(int32_t& renderOrder) {
    if (VelquinPrefab* behaviour = velquinPrefab_.get()) behaviour->SetRenderOrder(renderOrder);
}

void VelquinPrefabComponent::OnEnable() {
    MeshComponent::OnEnable();
    RegisterBuiltInTemplates();
    if (!prefab) prefab = engine::TemplateRegistry::Find(kPrefix + path);
    if (!prefab || !*prefab) return;
    if (!instance_) {
        engine::Entity* copy = (*prefab)(entity());
        if (!copy) return;
        if (copy->parent() != entity()) copy->SetParent(entity(), false);
        engine::Transform& t = copy->transform();
        t.SetLocalPosition(engine::Vector3(0, 0, 0));
        t.SetLocalScale(engine::Vector3(1, 1, 1));
        t.SetLocalRotation(engine::Quaternion::identity());
        instance_ = engine::Handle<engine::Entity>(copy);
        velquinPrefab_ = engine::Handle<VelquinPrefab>(copy->GetBehaviour<VelquinPrefab>());
    }
}

void VelquinPrefabComponent::OnDisable() {
    MeshComponent::OnDisable();
    // Templates are built in code and hold no loaded assets of their own, so dropping the copy and
    // the template reference frees everything.
    if (engine::Entity* copy = instance_.get()) engine::Object::Destroy(copy);
    instance_.reset();
    velquinPrefab_.reset();
    prefab = nullptr;
}

}  // namespace ViziVuzuza::Components
