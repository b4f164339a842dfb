// Colouring: one brush stroke segment painted into a 1024 x 1024 paint layer, against a plain CPU
// disc-stamp loop that blends the same stroke over the same pixels; and a tap that colours a
// 1024 x 1024 picture region, against a plain scanline flood fill of such a region.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/tween/Tween.h"
#include "player/actions/BrushPainter.h"
#include "player/actions/ColoringAction.h"
#include "player/actions/SetColorAction.h"

namespace {

using engine::Color32;
using engine::Vector2;
using engine::Vector3;

// Times four loops and reports them as two ratios: brush against disc stamp, and tap against flood
// fill. The two stroke loops share the constants below, so both paint the same segment with the
// same radius, hardness and colour. They keep their layer from one iteration to the next, while
// the flood fill needs its region made white again each time, outside the timing. The tap loop
// works on a material and holds no pixel array.
constexpr int kSize = 1024;
constexpr int kCells = 32;  // the picture's mesh: a grid of 32 x 32 quads over the layer
// Both ends lie more than the radius inside the layer, so clipping cuts nothing off: the stroke
// spans 150 to 874 in x and 462 to 562 in y.
const Vector2 kFrom(200, 512), kTo(824, 512);
constexpr float kRadius = 50, kHardness = 5;
const Color32 kPaint(240, 80, 160, 255);

// Vertices are stored row by row, 33 to a row, which the index arithmetic relies on. Screen
// positions run from 0 to 1024 and uv from 0 to 1, so one screen unit matches one layer pixel.
struct Picture {
    Picture() {
        const float step = static_cast<float>(kSize) / kCells;
        for (int j = 0; j <= kCells; ++j)
            for (int i = 0; i <= kCells; ++i) {
                screen.push_back({i * step, j * step, 0});
                uv.push_back({static_cast<float>(i) / kCells, static_cast<float>(j) / kCells});
            }
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i) {
                // For i = 0, j = 1 the corners are 33, 34, 66 and 67, giving triangles 33, 66, 67
                // and 33, 67, 34. They share the diagonal from a to d and wind the same way.
                const auto a = static_cast<uint32_t>(j * (kCells + 1) + i), b = a + 1,
                           c = a + static_cast<uint32_t>(kCells + 1), d = c + 1;
                triangles.insert(triangles.end(), {a, c, d, a, d, b});
            }
    }
    std::vector<Vector3> screen;
    std::vector<Vector2> uv;
    std::vector<uint32_t> triangles;
};

void BrushSegment(benchmark::State& state) {
    const Picture picture;
    std::vector<Color32> pixels(kSize * kSize, Color32(255, 255, 255, 255));
    ViziVuzuza::Actions::BrushPainter painter;
    for (auto _ : state) {
        painter.Paint(picture.screen, picture.uv, picture.triangles, kSize, kSize, pixels, kFrom, kTo, kRadius, kHardness,
                      kPaint);
        benchmark::DoNotOptimize(pixels.data());
    }
}

// The peer: every pixel of the stroke's bounding box, its distance to the segment, the same blend.
void DiscStampSegment(benchmark::State& state) {
    std::vector<Color32> pixels(kSize * kSize, Color32(255, 255, 255, 255));
    // Hardness 5 gives h = 0.5, strength 0.5 and softness 0.6. The floor of 0.2 keeps a very soft
    // brush from fading to nothing.
    const float h = kHardness / 10, strength = std::max(h, 0.2f), softness = 1.1f - h;
    const Vector2 d = kTo - kFrom;
    // Divides the projection below, so the two end points must differ; here it is 624 squared.
    const float len2 = d.SqrMagnitude();
    for (auto _ : state) {
        const int x0 = std::max(0, static_cast<int>(std::min(kFrom.x, kTo.x) - kRadius));
        const int x1 = std::min(kSize - 1, static_cast<int>(std::max(kFrom.x, kTo.x) + kRadius));
        const int y0 = std::max(0, static_cast<int>(std::min(kFrom.y, kTo.y) - kRadius));
        const int y1 = std::min(kSize - 1, static_cast<int>(std::max(kFrom.y, kTo.y) + kRadius));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Vector2 p(static_cast<float>(x), static_cast<float>(y));
                // Clamping to the segment's ends gives the stroke round caps. Pixel (174, 512)
                // projects before kFrom, so t is 0 and its distance is 26.
                const float t = std::clamp(((p - kFrom).x * d.x + (p - kFrom).y * d.y) / len2, 0.0f, 1.0f);
                const float dist = (p - (kFrom + d * t)).Magnitude();
                if (dist >= kRadius) continue;
                // Full strength holds out to 20 units, then falls linearly to zero at the radius:
                // at 35 units 0.3 / 0.6 is 0.5, so k is 0.25.
                const float k = strength * std::clamp((1 - dist / kRadius) / softness, 0.0f, 1.0f);
                Color32& c = pixels[static_cast<size_t>(y * kSize + x)];
                // The cast drops the fraction: at k = 0.5 a green of 255 heading for 80 becomes
                // 167. The next iteration blends on from there.
                c.r = static_cast<uint8_t>(c.r + (kPaint.r - c.r) * k);
                c.g = static_cast<uint8_t>(c.g + (kPaint.g - c.g) * k);
                c.b = static_cast<uint8_t>(c.b + (kPaint.b - c.b) * k);
                c.a = static_cast<uint8_t>(c.a + (kPaint.a - c.a) * k);
            }
        benchmark::DoNotOptimize(pixels.data());
    }
}

// A tap in tap mode on a 1024 x 1024 picture: the region's material takes the new colour and its
// 0.25 s change runs to the end (15 frames); the picture's pixels are coloured by the shader.
void TapColourRegion(benchmark::State& state) {
    engine::Engine::Instance().Reset();
    Tween::Clear();
    // Declared before the action that is given its address, so it is destroyed after it.
    engine::Material material(static_cast<engine::Shader*>(nullptr));
    ViziVuzuza::Actions::ColoringAction coloring;
    coloring.materials.emplace_back(&material);
    engine::PointerEventData event(nullptr);
    bool pink = false;
    for (auto _ : state) {
        // Alternating the colour makes every tap a real change from the one before.
        pink = !pink;
        ViziVuzuza::Actions::SetColorAction::selectedColor = pink ? kPaint : Color32(80, 200, 90, 255);
        coloring.TapEvent(event);
        // Fifteen steps of 1/60 s make up the 0.25 s; the sixteenth is a margin for rounding.
        for (int f = 0; f < 16; ++f) Tween::Step(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(material.GetFloat("_Transition"));
    }
    Tween::Clear();
}

// The peer: a scanline flood fill of a 1024 x 1024 white region inside a one-pixel black border.
void ScanlineFloodFill(benchmark::State& state) {
    const int n = kSize + 2;
    std::vector<Color32> pixels(static_cast<size_t>(n * n));
    std::vector<std::pair<int, int>> stack;
    stack.reserve(4096);
    bool pink = false;
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(pixels.begin(), pixels.end(), Color32(255, 255, 255, 255));
        // Each i sets one pixel on each of the four sides. The fill looks for exact white, so
        // black stops it.
        for (int i = 0; i < n; ++i)
            pixels[static_cast<size_t>(i)] = pixels[static_cast<size_t>((n - 1) * n + i)] =
                pixels[static_cast<size_t>(i * n)] = pixels[static_cast<size_t>(i * n + n - 1)] = Color32(0, 0, 0, 255);
        state.ResumeTiming();
        pink = !pink;
        // Neither colour equals white, so a painted pixel no longer matches old; the loop ends
        // because of that.
        const Color32 fill = pink ? kPaint : Color32(80, 200, 90, 255);
        const Color32 old(255, 255, 255, 255);
        auto at = [&](int x, int y) -> Color32& { return pixels[static_cast<size_t>(y * n + x)]; };
        stack.clear();
        stack.emplace_back(n / 2, n / 2);
        // The first seed (513, 513) paints x 1 to 1024 of its row and leaves one seed above and
        // one below. The last one pushed is taken first, so the rows below are finished before
        // those above, and the stack never holds more than two seeds.
        while (!stack.empty()) {
            auto [x, y] = stack.back();
            stack.pop_back();
            int l = x;
            while (l > 0 && at(l - 1, y) == old) --l;
            // These remember whether the previous pixel's neighbour was open, so an unbroken white
            // run above or below adds one seed, not one per pixel.
            bool up = false, down = false;
            for (int i = l; i < n && at(i, y) == old; ++i) {
                at(i, y) = fill;
                if (y > 0) {
                    const bool open = at(i, y - 1) == old;
                    if (open && !up) stack.emplace_back(i, y - 1);
                    up = open;
                }
                if (y < n - 1) {
                    const bool open = at(i, y + 1) == old;
                    if (open && !down) stack.emplace_back(i, y + 1);
                    down = open;
                }
            }
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}

}  // namespace

BENCHMARK(BrushSegment)->Unit(benchmark::kMicrosecond);
BENCHMARK(DiscStampSegment)->Unit(benchmark::kMicrosecond);
BENCHMARK(TapColourRegion)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScanlineFloodFill)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        // The last two names must match the registered benchmarks, which take their names from the
        // functions.
        reporter.Ratio("brush segment into a 1024 x 1024 layer / disc-stamp loop", "BrushSegment", "DiscStampSegment",
                       "peer, goal at most 1.5x");
        reporter.Ratio("tap colouring of a 1024 x 1024 region / scanline flood fill", "TapColourRegion",
                       "ScanlineFloodFill", "peer, goal at most 1.5x");
    });
}
