#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace ViziVuzuza::Actions {

// Paints one soft stroke segment into a paint layer: only the mesh triangles near the stroke, and
// within them only the texels of their scan-line spans, each texel judged by its screen distance
// from the stroke. Row spans come from the triangles' edges walked in texture space; rows beyond
// kRows are never painted. The row buffers are made once and reused.
class BrushPainter {
public:
    static constexpr int kRows = 2048;

    // The pixel distance from a point to the stroke from start to end (to the nearer end beyond
    // either); `direction` is the normalised end - start and sqrLength its squared length.
    static float DistanceToLine(engine::Vector2 start, engine::Vector2 end, engine::Vector2 direction, float sqrLength,
                                engine::Vector2 point);

    // Writes one edge of a triangle into the row buffers: a rising edge (v growing from start to
    // end) into the span starts, a falling one into the span ends. Rows are v rounded to the
    // nearest integer, halves to even. An edge within one row writes nothing.
    void RunTriangleEdge(engine::Vector2 startPos, engine::Vector2 endPos, engine::Vector2 startUv,
                         engine::Vector2 endUv, int& vMin, int& vMax);

    // Paints the segment from..to (screen pixels) of radius `radius` and hardness 0..10 in colour
    // into `pixels` (width x height, row 0 first), over the triangles whose corners are at the
    // given screen positions (x, y) and texture positions (uv x width, uv x height). False when
    // nothing could be painted (radius below 1).
    bool Paint(std::span<const engine::Vector3> screen, std::span<const engine::Vector2> uv,
               std::span<const uint32_t> triangles, int width, int height, std::span<engine::Color32> pixels,
               engine::Vector2 from, engine::Vector2 to, float radius, float hardness, engine::Color32 colour);

    // The span buffers, made on the first stroke.
    std::vector<int> startU, endU;
    std::vector<engine::Vector2> startXY, endXY;

private:
    void Allocate();
};

}  // namespace ViziVuzuza::Actions
