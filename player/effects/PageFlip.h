#pragma once

#include <array>

#include "engine/core/Handle.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/ui/MaskableGraphic.h"

namespace engine {
class Texture;
class Transform;
}  // namespace engine

namespace ViziVuzuza {

// A texture drawn as a page that curls away about a cylinder. The picture is a 20 x 20 grid of
// points (row-major, rows bottom to top, columns left to right); the curl line sweeps across it
// with `Time` and every point on its clockwise side is rolled up towards the viewer. Each grid
// cell becomes a front and a back quad, so the mesh always has 2,888 vertices and 1,444
// triangles. A shadow object, when set, follows the curl line.
//
// The mesh carries uv0 (the grid point's place in the picture), uv1 (its flat position), the
// normal and a colour telling the faces apart: (1, 1, 0, 1) front, (1, 1, 0.8, 0.2) back.
class PageFlip : public engine::MaskableGraphic {
public:
    static constexpr int COLUMNS = 20;
    static constexpr int ROWS = 20;
    static constexpr int POINTS = COLUMNS * ROWS;
    static constexpr int VERTEX_COUNT = (COLUMNS - 1) * (ROWS - 1) * 8;
    static constexpr int TRIANGLE_COUNT = (COLUMNS - 1) * (ROWS - 1) * 4;

    using Grid = std::array<engine::Vector3, POINTS>;

    // Where the curl's shadow goes for one curl position: local position and z rotation in degrees.
    struct Shadow {
        engine::Vector3 position{0, 0, 0};
        float angle = 0;
    };

    // The curl of a rectangle of size width x height with the given pivot at progress t (0..1):
    // fills the curled grid and its normals and returns the shadow placement. Pure maths, no
    // graphic needed.
    static Shadow Curl(float t, float width, float height, engine::Vector2 pivot, Grid& vertices, Grid& normals);

    // Curl progress 0..1 (0 flat, larger values curl further). Values outside are clamped;
    // writing the current value rebuilds nothing.
    float Time() const { return time_; }
    void SetTime(float value);

    engine::Texture* texture() const { return texture_.get(); }
    void SetTexture(engine::Texture* texture);
    // Only SetNativeSize reads it: the curl always maps the whole texture.
    const engine::Rect& uvRect() const { return uvRect_; }
    void SetUVRect(const engine::Rect& r);
    // The texture, or the plain white one when none is set.
    engine::Texture* mainTexture() const override;
    void SetNativeSize();

    // The curl's shadow object, or none.
    engine::Transform* shadowTransform() const { return shadowTransform_.get(); }
    void SetShadowTransform(engine::Transform* shadow) { shadowTransform_ = engine::Handle<engine::Transform>(shadow); }

    // The grid as last built.
    const Grid& vertices() const { return vertices_; }
    const Grid& normals() const { return normals_; }

    std::unique_ptr<engine::Behaviour> Clone() const override {
        return std::unique_ptr<engine::Behaviour>(new PageFlip(*this));
    }

protected:
    PageFlip(const PageFlip& other) = default;
    void OnPopulateMesh(engine::VertexHelper& vh) override;

public:
    PageFlip() = default;

private:
    Grid vertices_{};
    Grid normals_{};
    engine::Handle<engine::Texture> texture_;
    engine::Rect uvRect_{0, 0, 1, 1};
    engine::Handle<engine::Transform> shadowTransform_;
    float time_ = 0;
};

}  // namespace ViziVuzuza
