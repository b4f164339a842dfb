#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderResource.h"

namespace engine {

// Triangle geometry: positions, optional normals, up to three texture-coordinate sets, 32-bit
// colours, several submeshes (one material each) and blend-shape deltas.
//
// Mesh data often comes from books, so every setter checks what it is given: an array whose
// length does not match the vertex count, an index outside the vertices, or a position that is not
// finite is refused with a log line and the mesh keeps its previous data. A mesh therefore never
// holds an index a backend could read out of bounds.
//
// Setters copy into storage the mesh keeps, so refilling a mesh of the same size each frame
// allocates nothing.
class Mesh : public RenderResource {
public:
    static constexpr int kMaxUVChannels = 3;

    Mesh() = default;
    Mesh(const Mesh& other) = default;

    std::string name;

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv(int channel = 0) const;
    const std::vector<Color32>& colors32() const { return colors_; }
    std::vector<Color> colors() const { return {colors_.begin(), colors_.end()}; }

    // New positions. A count that differs from the current one resizes the other per-vertex arrays
    // (new entries are zero, colours white); refused when a submesh references a vertex past the
    // new count or a position is NaN or infinite.
    bool SetVertices(std::span<const Vector3> vertices);
    // Empty clears the channel; otherwise the length must be the vertex count.
    bool SetNormals(std::span<const Vector3> normals);
    bool SetUVs(int channel, std::span<const Vector2> uvs);
    bool SetColors32(std::span<const Color32> colors);
    bool SetColors(std::span<const Color> colors);
    // Every vertex the same colour (no array needed).
    void SetColor(Color32 color);

    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    // Growing adds empty submeshes; shrinking drops the last ones.
    void SetSubMeshCount(int count);
    // Triangle list of one submesh: a multiple of three indices, each within the vertices.
    bool SetTriangles(std::span<const int32_t> indices, int submesh = 0, bool calculateBounds = true);
    bool SetTriangles(std::span<const uint32_t> indices, int submesh = 0, bool calculateBounds = true);
    const std::vector<uint32_t>& GetTriangles(int submesh) const;
    // Every submesh's triangles one after another.
    std::vector<uint32_t> triangles() const;
    int indexCount() const;

    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }
    void RecalculateBounds();
    // Smooth normals: each vertex gets the normalised sum of its triangles' face normals, weighted
    // by area. Faces wind clockwise when seen from the front (the left-handed convention).
    void RecalculateNormals();

    // Hint for the backend: this mesh changes often (streamed buffers).
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }

    // Drops everything but the name, dynamic flag and blend shapes' names; keepVertexLayout is
    // accepted for familiarity and changes nothing here.
    void Clear(bool keepVertexLayout = true);

    // Blend shapes: named sets of per-vertex deltas with one or more weighted frames.
    struct BlendShapeFrame {
        float weight = 100.0f;
        std::vector<Vector3> deltaVertices;
        std::vector<Vector3> deltaNormals;  // empty or one per vertex
    };
    struct BlendShape {
        std::string name;
        std::vector<BlendShapeFrame> frames;
    };
    // Deltas must have one entry per vertex; frames of a shape go in rising weight order.
    bool AddBlendShapeFrame(std::string_view shapeName, float frameWeight, std::span<const Vector3> deltaVertices,
                            std::span<const Vector3> deltaNormals = {});
    int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    int GetBlendShapeIndex(std::string_view shapeName) const;  // -1 when absent
    const BlendShape* GetBlendShape(int index) const;
    void ClearBlendShapes();
    // Positions with the shapes applied at the given weights (0..100 per shape, frames
    // interpolated) into `out`, which is resized to the vertex count.
    void ApplyBlendShapes(std::span<const float> weights, std::vector<Vector3>& out) const;

    // Everything a backend checks before drawing a submesh. Always true for data that came
    // through the setters; kept as a guard for backends.
    bool IsDrawable(int submesh) const;

private:
    bool CheckCount(const char* what, size_t count) const;
    template <class Index>
    bool SetTrianglesImpl(std::span<const Index> indices, int submesh, bool calculateBounds);

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_[kMaxUVChannels];
    std::vector<Color32> colors_;
    std::vector<std::vector<uint32_t>> submeshes_;
    std::vector<BlendShape> blendShapes_;
    Bounds bounds_;
    bool dynamic_ = false;
};

}  // namespace engine
