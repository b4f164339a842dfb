/*
 * Turns a mesh and an array of materials into draw commands. The mesh is reached through the
 * entity's MeshFilter, whose weak handle is cached; the world bounds and the draw commands both
 * start from that lookup, so without a filter or a mesh the bounds are default and nothing is
 * submitted.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"
#include "engine/render/Shader.h"
#include "engine/render/SortingLayer.h"

namespace engine {

Mesh* MeshRenderer::mesh() const {
    // A miss leaves the handle empty, so a filter added to the entity later is found by a later
    // call.
    if (!filter_ && entity()) filter_ = Handle<MeshFilter>(entity()->GetBehaviour<MeshFilter>());
    MeshFilter* f = filter_.get();
    return f ? f->sharedMesh() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = mesh();
    if (!m || !entity()) return Bounds();
    const Matrix4x4& world = transform().localToWorldMatrix();
    const Bounds& local = m->bounds();
    // The box of the transformed box: centre moves, extents go through the absolute matrix.
    Vector3 center = world.MultiplyPoint3x4(local.center);
    Vector3 e = local.extents;
    // A quarter turn about z has the rows (0, -1, 0) and (1, 0, 0), so extents (2, 1, 0) become
    // (1, 2, 0). Without the absolute values x would come out as -1.
    Vector3 extents(std::fabs(world(0, 0)) * e.x + std::fabs(world(0, 1)) * e.y + std::fabs(world(0, 2)) * e.z,
                    std::fabs(world(1, 0)) * e.x + std::fabs(world(1, 1)) * e.y + std::fabs(world(1, 2)) * e.z,
                    std::fabs(world(2, 0)) * e.x + std::fabs(world(2, 1)) * e.y + std::fabs(world(2, 2)) * e.z);
    Bounds b;
    b.center = center;
    b.extents = extents;
    return b;
}

void MeshRenderer::CollectDraws(const CameraView& /*view*/, DrawList& out) {
    const Mesh* m = mesh();
    if (!m || m->vertexCount() == 0) return;
    // Three submeshes with two materials give 2, so only submeshes 0 and 1 are considered.
    const int count = std::min(m->subMeshCount(), materialCount());
    if (count == 0) return;
    const Matrix4x4& world = transform().localToWorldMatrix();
    // The submeshes share one sort centre, so they tie on distance.
    const Vector3 center = world.MultiplyPoint3x4(m->bounds().center);
    const int layerValue = SortingLayer::GetLayerValueFromID(sortingLayerID_);
    for (int i = 0; i < count; ++i) {
        const Material* material = materials_[static_cast<size_t>(i)].get();
        if (!material || !material->shader() || !m->IsDrawable(i)) continue;
        DrawCommand& c = out.Add();
        c.mesh = m;
        c.submesh = i;
        c.material = material;
        c.localToWorld = world;
        c.sortCenter = center;
        c.sortingLayer = layerValue;
        c.sortingOrder = sortingOrder_;
        c.renderQueue = material->renderQueue();
        c.sourceId = GetInstanceID();
    }
}

}  // namespace engine
