#pragma once

#include <cstdint>
#include <vector>

#include "engine/text/UIVertex.h"

namespace engine {

class Mesh;

// Builds a graphic's mesh: vertices and triangles added one by one or a quad at a time, then
// copied into a Mesh. Kept by the graphic between rebuilds so refills allocate nothing.
class VertexHelper {
public:
    void Clear();
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    void AddVert(const Vector3& position, Color32 color, const Vector4& uv0);
    void AddTriangle(int a, int b, int c);
    // Four vertices in order around the quad (two triangles 0-1-2 and 2-3-0).
    void AddUIVertexQuad(const UIVertex quad[4]);

    UIVertex& vertex(int i) { return vertices_[static_cast<size_t>(i)]; }
    const UIVertex& vertex(int i) const { return vertices_[static_cast<size_t>(i)]; }
    void PopulateUIVertex(UIVertex& out, int i) const { out = vertices_[static_cast<size_t>(i)]; }
    void SetUIVertex(const UIVertex& v, int i) { vertices_[static_cast<size_t>(i)] = v; }
    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<int32_t>& indices() const { return indices_; }

    // Multiplies every vertex colour's alpha (canvas group fades) before filling.
    // Indices that point past the vertices are dropped.
    void FillMesh(Mesh& mesh, float alpha = 1, const Color& tint = Color(1, 1, 1, 1));

private:
    std::vector<UIVertex> vertices_;
    std::vector<int32_t> indices_;
    std::vector<Vector3> positions_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv0_, uv1_;
    std::vector<Color32> colors_;
    std::vector<int32_t> valid_;
};

}  // namespace engine
