#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/TemplateRegistry.h"
#include "player/components/MeshComponent.h"
#include "player/components/VelquinPrefab.h"

namespace engine {
class Entity;
}

namespace ViziVuzuza::Components {

// A node that shows a ready-made template ("velquin_prefab") instead of a mesh of its own. The
// templates are built into the application and registered in code with the engine's template
// registry under "ViziVuzuza/VelquinPrefabs/" + their name; the record's "path" is only ever a key
// into that registry, never a file path, so a book cannot make the player open anything. A path that
// names no template leaves the node empty, without an error.
//
// The copy exists only while the component is enabled: each enabling places a fresh one under the
// node, each disabling destroys it.
class VelquinPrefabComponent : public MeshComponent {
public:
    static constexpr const char* kPrefix = "ViziVuzuza/VelquinPrefabs/";

    std::string path;  // the record's "path"
    const engine::TemplateRegistry::Builder* prefab = nullptr;  // the template, while enabled

    engine::Entity* Instance() const { return instance_.get(); }
    VelquinPrefab* velquinPrefab() const { return velquinPrefab_.get(); }

    void Initialize(const TablePtr& data) override;
    using MeshComponent::Initialize;
    void CreateRenderer(const TablePtr& data) override;
    void CreateMesh(const TablePtr& data) override;
    // Handed on to the template's own behaviour, which may take further numbers below.
    void SetRenderOrder(int32_t& renderOrder) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Handle<engine::Entity> instance_;
    engine::Handle<VelquinPrefab> velquinPrefab_;
};

}  // namespace ViziVuzuza::Components
