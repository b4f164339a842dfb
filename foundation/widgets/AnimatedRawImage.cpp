/*
 * Rebuilds the image's vertices from a mesh in three steps: copy the mesh positions, add the
 * weighted blend-shape deltas, then scale the result to the rectangle. The position and delta
 * buffers are members, so their storage is reused between rebuilds.
 */
#include "foundation/widgets/AnimatedRawImage.h"

void AnimatedRawImage::SetMesh(engine::Mesh* m) {
    if (mesh_.get() == m) return;
    mesh_ = engine::Handle<engine::Mesh>(m);
    SetVerticesDirty();
}

void AnimatedRawImage::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    const engine::Mesh* m = mesh_.get();
    if (!m) return;
    const engine::Color32 c = color_;
    const auto& vertices = m->vertices();
    const auto& uv = m->uv(0);
    // Deforms a copy, so the shared mesh keeps its own vertices.
    positions_.assign(vertices.begin(), vertices.end());
    if (!shapes.empty()) {
        if (dv_.size() != vertices.size()) dv_.assign(vertices.size(), engine::Vector3(0, 0, 0));
        for (const ShapeValue& shape : shapes) {
            const int index = m->GetBlendShapeIndex(shape.name);
            const engine::Mesh::BlendShape* bs = index >= 0 ? m->GetBlendShape(index) : nullptr;
            if (!bs || bs->frames.empty()) continue;
            const auto& deltas = bs->frames.front().deltaVertices;
            // A frame with a different vertex count cannot be matched by index, so the shape is
            // skipped.
            if (deltas.size() != vertices.size()) continue;
            dv_.assign(deltas.begin(), deltas.end());
            // Shapes add up: a delta of 2 at weight 0.5 moves the vertex by 1.
            for (size_t i = 0; i < positions_.size(); ++i) positions_[i] += dv_[i] * shape.value;
        }
    }
    const engine::Rect r = GetPixelAdjustedRect();
    // These are the mesh's bounds, not those of the deformed copy, so a shape may push vertices
    // past the rectangle.
    const engine::Bounds& b = m->bounds();
    const engine::Vector3 size = b.size();
    // A flat axis has no extent to stretch: it stays at the centre.
    auto scale = [](float v, float center, float extent, float target) {
        // With centre 1, extent 4 and target 200, v = 3 lands at 100, the half width.
        return extent != 0 ? (v - center) / extent * target : 0.0f;
    };
    for (size_t i = 0; i < positions_.size(); ++i) {
        const engine::Vector3& v = positions_[i];
        const engine::Vector3 p(scale(v.x, b.center.x, size.x, r.width), scale(v.y, b.center.y, size.y, r.height),
                                v.z - b.center.z);
        const engine::Vector2 t = i < uv.size() ? uv[i] : engine::Vector2(0, 0);
        vh.AddVert(p, c, engine::Vector4(t.x, t.y, 0, 0));
    }
    const std::vector<uint32_t> triangles = m->triangles();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        vh.AddTriangle(static_cast<int>(triangles[i]), static_cast<int>(triangles[i + 1]),
                       static_cast<int>(triangles[i + 2]));
    }
}
