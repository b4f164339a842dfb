/*
 * Describes axis-aligned rectangles by a corner and a size that may be negative. The edge
 * accessors sort out the sign, and Contains and Overlaps go through them, so both work on flipped
 * rectangles. The normalised conversions use the raw corner and size instead, which keeps a
 * flipped rectangle's direction.
 */
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

// A rectangle by its minimum corner and size (y grows upwards, as in screen space with origin bottom left).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    // Swapped corners give a negative size, not an error: xmin 5 and xmax 2 store x = 5 and width
    // = -3, and xMin() still returns 2.
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return width < 0 ? x + width : x; }
    constexpr float xMax() const { return width < 0 ? x : x + width; }
    constexpr float yMin() const { return height < 0 ? y + height : y; }
    constexpr float yMax() const { return height < 0 ? y : y + height; }
    // The stored corner, which differs from min() when a size is negative.
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Minimum edges inclusive, maximum edges exclusive, so tiled rects never both claim a point.
    constexpr bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    // Strict comparisons, so rectangles that merely share an edge do not overlap.
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    // Does not clamp: n outside 0..1 gives a point outside the rectangle.
    static Vector2 NormalizedToPoint(const Rect& r, Vector2 n) {
        return {r.x + r.width * n.x, r.y + r.height * n.y};
    }
    // Clamps to 0..1, so points outside map to the nearest edge and do not survive a round trip. A
    // zero size gives 0 instead of dividing. With x = 5 and width = -3, the point 2 maps to 1.
    static Vector2 PointToNormalized(const Rect& r, Vector2 p) {
        auto clamp01 = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
        return {r.width == 0.0f ? 0.0f : clamp01((p.x - r.x) / r.width),
                r.height == 0.0f ? 0.0f : clamp01((p.y - r.y) / r.height)};
    }

    // Compares the stored numbers exactly, so a flipped rectangle differs from an upright one
    // covering the same area.
    constexpr bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
};

}  // namespace engine
