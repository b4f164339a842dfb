/*
 * Holds the material slots and sorting values that derived renderers draw with, and ties the
 * enabled state to the render system: enabling adds the renderer as a draw source, disabling
 * removes it.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"

namespace engine {

// Copies the settings only; the copy becomes a draw source through its own OnEnable.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other),
      DrawSource(other),
      materials_(other.materials_),
      sortingLayerID_(other.sortingLayerID_),
      sortingOrder_(other.sortingOrder_) {}

void Renderer::SetSharedMaterial(Material* material) {
    // Grows an empty array to one slot; otherwise the slots after the first stay as they are.
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = Handle<Material>(material);
}

Material* Renderer::GetSharedMaterial(int index) const {
    return index >= 0 && index < materialCount() ? materials_[static_cast<size_t>(index)].get() : nullptr;
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(materials_.size());
    // Empty slots stay in the result as null, so an index still matches its submesh.
    for (const auto& m : materials_) out.push_back(m.get());
    return out;
}

void Renderer::SetSharedMaterials(std::span<Material* const> materials) {
    // Replaces the whole array, so a shorter span drops the extra slots.
    materials_.resize(materials.size());
    for (size_t i = 0; i < materials.size(); ++i) materials_[i] = Handle<Material>(materials[i]);
}

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }

void Renderer::SetSortingLayerName(std::string_view name) {
    const int id = SortingLayer::NameToID(name);
    if (id < 0) {
        Log::Warning("Renderer: no sorting layer named '" + std::string(name) + "'");
        return;
    }
    sortingLayerID_ = id;
}

int Renderer::drawLayer() const { return entity() ? entity()->layer : 0; }

void Renderer::OnEnable() { RenderSystem::Instance().AddSource(this); }

void Renderer::OnDisable() { RenderSystem::Instance().RemoveSource(this); }

}  // namespace engine
