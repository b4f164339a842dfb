#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws the mesh of the MeshFilter on its entity: submesh i with material i. Submeshes without a
// material, and materials without a submesh, draw nothing.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other) : Renderer(other) {}

    Mesh* mesh() const;
    Bounds bounds() const override;
    void CollectDraws(const CameraView& view, DrawList& out) override;

    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<MeshRenderer>(*this); }

private:
    mutable Handle<MeshFilter> filter_;
};

}  // namespace engine
