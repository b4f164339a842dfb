/*
 * Collects a graphic's vertices and triangle indices, then turns them into mesh data. FillMesh
 * splits the combined vertices into one array per attribute, tints the colours, filters the
 * triangles and hands everything to the Mesh. Clear must run before a new shape is built, as the
 * Add methods append to whatever is there.
 */
#include "engine/ui/VertexHelper.h"

#include "engine/render/Mesh.h"

namespace engine {

void VertexHelper::Clear() {
    vertices_.clear();
    indices_.clear();
}

void VertexHelper::AddVert(const Vector3& position, Color32 color, const Vector4& uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    vertices_.push_back(v);
}

void VertexHelper::AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

// Indices are relative to the vertices already present: with 4 in the list, the new quad gives
// triangles 4-5-6 and 6-7-4.
void VertexHelper::AddUIVertexQuad(const UIVertex quad[4]) {
    const int start = currentVertCount();
    for (int i = 0; i < 4; ++i) vertices_.push_back(quad[i]);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::FillMesh(Mesh& mesh, float alpha, const Color& tint) {
    const size_t n = vertices_.size();
    positions_.resize(n);
    normals_.resize(n);
    uv0_.resize(n);
    uv1_.resize(n);
    colors_.resize(n);
    // With nothing to multiply, colours are copied as they are and skip the trip through floats.
    const bool plain = alpha == 1 && tint.r == 1 && tint.g == 1 && tint.b == 1 && tint.a == 1;
    for (size_t i = 0; i < n; ++i) {
        const UIVertex& v = vertices_[i];
        positions_[i] = v.position;
        normals_[i] = v.normal;
        uv0_[i] = Vector2(v.uv0.x, v.uv0.y);
        uv1_[i] = Vector2(v.uv1.x, v.uv1.y);
        if (plain) {
            colors_[i] = v.color;
        } else {
            const Color c(v.color);
            colors_[i] = Color32(Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha));
        }
    }
    valid_.clear();
    // One bad index drops its whole triangle: with 4 vertices, 2-3-4 goes. One or two leftover
    // indices at the end are ignored.
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const int32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n ||
            static_cast<size_t>(c) >= n) {
            continue;
        }
        valid_.insert(valid_.end(), {a, b, c});
    }
    // Triangles first go away so that a shorter vertex list is accepted.
    mesh.SetSubMeshCount(1);
    mesh.SetTriangles(std::span<const int32_t>(), 0, false);
    mesh.SetVertices(positions_);
    mesh.SetNormals(normals_);
    mesh.SetUVs(0, uv0_);
    mesh.SetUVs(1, uv1_);
    mesh.SetColors32(colors_);
    mesh.SetTriangles(std::span<const int32_t>(valid_), 0, true);
}

}  // namespace engine
