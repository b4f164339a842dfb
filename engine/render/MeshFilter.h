#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/render/Mesh.h"

namespace engine {

// The mesh slot of an entity: which mesh its MeshRenderer draws. Holds the mesh weakly; the
// owner of the mesh keeps it alive.
class MeshFilter : public Behaviour {
public:
    MeshFilter() = default;
    explicit MeshFilter(Mesh* mesh) : mesh_(mesh) {}
    MeshFilter(const MeshFilter& other) = default;

    Mesh* sharedMesh() const { return mesh_.get(); }
    void SetSharedMesh(Mesh* mesh) { mesh_ = Handle<Mesh>(mesh); }
    Mesh* mesh() const { return sharedMesh(); }
    void SetMesh(Mesh* mesh) { SetSharedMesh(mesh); }

    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<MeshFilter>(*this); }

private:
    Handle<Mesh> mesh_;
};

}  // namespace engine
