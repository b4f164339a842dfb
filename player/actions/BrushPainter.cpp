/*
 * Blends a brush stroke into a texture by walking the mesh triangles near it. For each triangle,
 * Paint has RunTriangleEdge record where the three edges cross each texel row, together with the
 * screen position there. It then steps along each row, interpolating that position, and weights
 * the colour by DistanceToLine. The row buffers hold one triangle at a time, so its spans must be
 * painted before the next triangle's edges are run.
 */
#include "player/actions/BrushPainter.h"

#include <algorithm>
#include <cmath>

namespace ViziVuzuza::Actions {

using engine::Vector2;

// Compares squared distances rather than projecting the point. For a stroke from (0,0) to (10,0),
// the point (9,6) has a = 117 and b = 37; a is at least 100, so the result is the distance to the
// end, about 6.08. A stroke of zero length always takes the first branch, so its zero direction is
// never used.
float BrushPainter::DistanceToLine(Vector2 start, Vector2 end, Vector2 direction, float sqrLength, Vector2 point) {
    const float a = (point - start).SqrMagnitude();
    const float b = (point - end).SqrMagnitude();
    if (a >= sqrLength && a >= b) return std::sqrt(b);
    if (b >= sqrLength && a <= b) return std::sqrt(a);
    const Vector2 p = point - start;
    // The cross product with a unit vector is the perpendicular distance: direction (1,0) and p =
    // (3,4) give 4.
    return std::fabs(direction.x * p.y - direction.y * p.x);
}

void BrushPainter::Allocate() {
    if (!startU.empty()) return;
    startU.assign(kRows, 0);
    endU.assign(kRows, 0);
    startXY.assign(kRows, Vector2());
    endXY.assign(kRows, Vector2());
}

void BrushPainter::RunTriangleEdge(Vector2 startPos, Vector2 endPos, Vector2 startUv, Vector2 endUv, int& vMin,
                                   int& vMax) {
    Allocate();
    // Which buffer ends up on the left depends on the triangle's winding, so Paint swaps the two
    // where needed.
    const bool rising = startUv.y <= endUv.y;
    std::vector<int>& us = rising ? startU : endU;
    std::vector<Vector2>& xys = rising ? startXY : endXY;
    const Vector2 lowUv = rising ? startUv : endUv, highUv = rising ? endUv : startUv;
    const Vector2 lowPos = rising ? startPos : endPos, highPos = rising ? endPos : startPos;
    // Halves go to the even row (the rounding mode of the floating-point environment, to nearest).
    int low = static_cast<int>(std::nearbyint(lowUv.y));
    int high = static_cast<int>(std::nearbyint(highUv.y));
    // Also keeps the divisions below from dividing by zero.
    if (low == high) return;
    const float rows = static_cast<float>(high - low);
    // Change per row. From uv (10, 2.4) to (30, 6.6) the rows are 2 to 7, du is 4, and the columns
    // written are 10, 14, 18, 22, 26, 30.
    const float du = (highUv.x - lowUv.x) / rows;
    const Vector2 dPos = (highPos - lowPos) / rows;
    float u = lowUv.x;
    Vector2 pos = lowPos;
    // Skips the rows above the texture but moves u and the position on by as many steps, so row 0
    // gets the values it would have had.
    if (low < 0) {
        u += du * static_cast<float>(-low);
        pos = pos + dPos * static_cast<float>(-low);
        low = 0;
    }
    high = std::min(high, kRows - 1);
    for (int i = low; i <= high; ++i) {
        us[static_cast<size_t>(i)] = static_cast<int>(std::nearbyint(u));
        xys[static_cast<size_t>(i)] = pos;
        u += du;
        pos = pos + dPos;
    }
    vMin = std::min(vMin, low);
    vMax = std::max(vMax, high);
}

bool BrushPainter::Paint(std::span<const engine::Vector3> screen, std::span<const Vector2> uv,
                         std::span<const uint32_t> triangles, int width, int height, std::span<engine::Color32> pixels,
                         Vector2 from, Vector2 to, float radius, float hardness, engine::Color32 colour) {
    const float r = radius;
    // Written as a negation so that a NaN radius is refused as well.
    if (!(r >= 1.0f) || width <= 0 || height <= 0 ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    Allocate();
    // Hardness 10 gives strength 1 and softness 0.1, full colour out to about nine tenths of the
    // radius. Hardness 0 gives strength 0.2 and softness 1.1, a faint spot that fades from the
    // centre.
    const float h = std::clamp(hardness / 10.0f, 0.0f, 1.0f);
    const float strength = std::max(h, 0.2f);
    const float softness = 1.1f - h;
    const Vector2 stroke = to - from;
    const float sqrLength = stroke.SqrMagnitude();
    const Vector2 direction = sqrLength > 0 ? stroke / std::sqrt(sqrLength) : Vector2();
    // A triangle is passed over when all three corners are farther than this, 30 pixels for a
    // radius of 20.
    const float reach = 1.5f * r;
    const float w = static_cast<float>(width), hgt = static_cast<float>(height);

    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        if (i0 >= screen.size() || i1 >= screen.size() || i2 >= screen.size() || i0 >= uv.size() || i1 >= uv.size() ||
            i2 >= uv.size())
            continue;
        const Vector2 s0(screen[i0].x, screen[i0].y), s1(screen[i1].x, screen[i1].y), s2(screen[i2].x, screen[i2].y);
        if (DistanceToLine(from, to, direction, sqrLength, s0) > reach &&
            DistanceToLine(from, to, direction, sqrLength, s1) > reach &&
            DistanceToLine(from, to, direction, sqrLength, s2) > reach)
            continue;
        const Vector2 t0(uv[i0].x * w, uv[i0].y * hgt), t1(uv[i1].x * w, uv[i1].y * hgt), t2(uv[i2].x * w, uv[i2].y * hgt);
        // Starts as an empty range, which the edges widen; if all three lie within one row,
        // nothing is painted.
        int vMin = kRows - 1, vMax = 0;
        RunTriangleEdge(s0, s1, t0, t1, vMin, vMax);
        RunTriangleEdge(s1, s2, t1, t2, vMin, vMax);
        RunTriangleEdge(s2, s0, t2, t0, vMin, vMax);
        vMax = std::min(vMax, height - 1);
        for (int j = vMin; j <= vMax; ++j) {
            const size_t row = static_cast<size_t>(j);
            int left = startU[row], right = endU[row];
            Vector2 pos = startXY[row], rightPos = endXY[row];
            if (left > right) {
                std::swap(left, right);
                std::swap(pos, rightPos);
            }
            // Taken before clipping, so the step per texel still matches the full span when left
            // is negative.
            const int count = right - left;
            if (count <= 0) continue;
            const Vector2 step = (rightPos - pos) / static_cast<float>(count);
            if (left < 0) {
                pos = pos + step * static_cast<float>(-left);
                left = 0;
            }
            const int last = std::min(right, width - 1);
            engine::Color32* line = pixels.data() + row * static_cast<size_t>(width);
            // The right column is left out, so two spans meeting there do not both blend it. The
            // position advances in the loop header, so skipped texels move it too.
            for (int x = left; x < last; ++x, pos = pos + step) {
                const float d = DistanceToLine(from, to, direction, sqrLength, pos);
                if (d >= r) continue;
                // With radius 20, hardness 5 and d = 14: 0.3 / 0.6 = 0.5, times strength 0.5 gives
                // k = 0.25. A channel at 100 painted towards 200 becomes 125.
                const float k = strength * std::clamp((1.0f - d / r) / softness, 0.0f, 1.0f);
                engine::Color32& c = line[x];
                c.r = static_cast<uint8_t>(c.r + (colour.r - c.r) * k);
                c.g = static_cast<uint8_t>(c.g + (colour.g - c.g) * k);
                c.b = static_cast<uint8_t>(c.b + (colour.b - c.b) * k);
                c.a = static_cast<uint8_t>(c.a + (colour.a - c.a) * k);
            }
        }
    }
    return true;
}

}  // namespace ViziVuzuza::Actions
