/*
 * Chooses the glow shader's name from the record and the scene's type, and writes the resting glow
 * values into the mesh's materials. The name is stored before the base class builds the mesh,
 * because TextureLoaded appends to it when a picture turns out to be alpha-only.
 */
#include "player/components/GlowMeshComponent.h"

#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "foundation/data/Hashtable.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/render/MaterialPool.h"

namespace ViziVuzuza::Components {

void GlowMeshComponent::Initialize(const TablePtr& data) {
    // Known before the mesh is built: its pictures may arrive while it is built, and the alpha-only
    // switch names the family.
    const Hashtable empty;
    shaderName = GetShaderName(data ? *data : empty);
    MeshComponent::Initialize(data);
}

// In a popup scene the default gives "GlowPopup", and TextureLoaded then looks for "GlowPopupA8".
std::string GlowMeshComponent::GetShaderName(const Hashtable& data) {
    std::string base = HashtableExtensions::GetString(data, "shader", "Glow");
    const Scene* scene = GetScene();
    if (scene && scene->type == Scene::Type::Popup) base += "Popup";
    return base;
}

void GlowMeshComponent::TextureLoaded(engine::Material* material, int index) {
    auto* picture = material ? dynamic_cast<engine::Texture2D*>(material->mainTexture()) : nullptr;
    if (!picture || picture->format() != engine::TextureFormat::A8) return;
    engine::Shader* alphaOnly = MaterialPool::FindShader(shaderName + "A8");
    // Without such a shader in the family the material keeps the one it has.
    if (!alphaOnly) return;
    material->SetShader(alphaOnly);
    // The mesh's own copy is a separate material, so switching the shared one does not reach it;
    // the index pairs the two.
    if (index >= 0 && static_cast<size_t>(index) < materialsClone.size())
        materialsClone[static_cast<size_t>(index)]->SetShader(alphaOnly);
}

void GlowMeshComponent::Rest(engine::Material* material) {
    if (!material) return;
    material->SetFloat("_Size", kRestSize);
    material->SetFloat("_Center", kRestCenter);
    material->SetFloat("_Pow", kRestPow);
}

void GlowMeshComponent::OnEnable() {
    MeshComponent::OnEnable();
    for (engine::Material* shared : materials) Rest(shared);
}

// When own copies exist the shared materials are left alone, since other meshes may draw with
// them.
void GlowMeshComponent::Hide() {
    if (!materialsClone.empty()) {
        for (const auto& own : materialsClone) Rest(own.get());
        return;
    }
    for (engine::Material* shared : materials) Rest(shared);
}

}  // namespace ViziVuzuza::Components
