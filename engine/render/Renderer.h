#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Bounds.h"
#include "engine/render/DrawSource.h"
#include "engine/render/Material.h"

namespace engine {

// Base of the behaviours that draw: an array of materials (one per submesh), a sorting layer and
// order, and the enabled flag. While enabled and active it is a draw source of the render system.
// Materials are held weakly: the renderer never owns them, and a destroyed one is skipped.
class Renderer : public Behaviour, public DrawSource {
public:
    Renderer() = default;
    Renderer(const Renderer& other);

    Material* sharedMaterial() const { return GetSharedMaterial(0); }
    void SetSharedMaterial(Material* material);
    int materialCount() const { return static_cast<int>(materials_.size()); }
    Material* GetSharedMaterial(int index) const;
    std::vector<Material*> sharedMaterials() const;
    void SetSharedMaterials(std::span<Material* const> materials);

    int sortingLayerID() const { return sortingLayerID_; }
    void SetSortingLayerID(int id) { sortingLayerID_ = id; }
    std::string sortingLayerName() const;
    // Unknown names leave the layer as it is (with a log line).
    void SetSortingLayerName(std::string_view name);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // World-space bounds of what it draws.
    virtual Bounds bounds() const = 0;

    int drawLayer() const override;

    void OnEnable() override;
    void OnDisable() override;

protected:
    std::vector<Handle<Material>> materials_;
    int sortingLayerID_ = 0;
    int sortingOrder_ = 0;
};

}  // namespace engine
