/*
 * Shapes tween progress: each curve turns a fraction v of elapsed time into an eased fraction, and
 * ForType picks a curve by ease number from a table. The curves keep no state, so a tween can call
 * them in any order and as often as it likes. Except for easeInOutSine, the InOut curves split at
 * v = 0.5, running an ease-in shape at half height and then an ease-out shape raised to finish at
 * or near 1. They commonly work with u = 2v and a shifted w that is zero at one end of the second
 * half.
 */
#include <cmath>
#include <iterator>

#include "foundation/tween/TweenEase.h"

namespace {

// Single-precision constants, as the books' curves were authored with them.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
// Sets how far easeInBack and easeOutBack leave 0..1: the first dips to about -0.1 near v = 0.42,
// the second peaks at about 1.1 near v = 0.58.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = 2.5949094f;  // 1.70158 * 1.525
constexpr float kElasticPeriod = 0.3f;
// A quarter period puts the sine at a peak where the curve meets its target: at v = 1
// easeInElastic sees the sine of -pi/2, giving 1.
constexpr float kElasticShift = 0.075f;  // period / 4

// Transcendentals go through double and back, which keeps results stable across libm versions.
float Pow(float base, float exponent) { return static_cast<float>(std::pow(static_cast<double>(base), exponent)); }
float Sin(float v) { return static_cast<float>(std::sin(static_cast<double>(v))); }
float Cos(float v) { return static_cast<float>(std::cos(static_cast<double>(v))); }
float Sqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
// NaN fails both comparisons and comes back unchanged.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

float TweenEase::linear(float v) { return v; }

// Returns its input just as linear does; it holds its own place so that the later ease numbers
// line up with ForType's table.
float TweenEase::clerp(float v) { return v; }

float TweenEase::spring(float v) {
    // Without the clamp, an input above 1 would give Pow a negative base with a fractional
    // exponent, which is NaN. At c = 1 the Pow term vanishes and the last factor is 1, so the
    // curve ends on 1.
    float c = Clamp01(v);
    return (c + Sin(c * kPi * (0.2f + 2.5f * c * c * c)) * Pow(1.0f - c, 2.2f)) * (1.0f + 1.2f * (1.0f - c));
}

float TweenEase::easeInQuad(float v) { return v * v; }

float TweenEase::easeOutQuad(float v) { return -v * (v - 2.0f); }

float TweenEase::easeInOutQuad(float v) {
    float u = v * 2.0f;
    if (u < 1.0f) return 0.5f * u * u;
    // Shifted by 1 where the higher powers use 2, since w * (w - 2) carries the rest. For v =
    // 0.75, w is 0.5 and the result is 0.875.
    float w = u - 1.0f;
    return -0.5f * (w * (w - 2.0f) - 1.0f);
}

float TweenEase::easeInCubic(float v) { return v * v * v; }

float TweenEase::easeOutCubic(float v) {
    // w runs from -1 to 0, and an odd power keeps its sign, so adding 1 is enough: v = 0.5 gives
    // -0.125 + 1 = 0.875.
    float w = v - 1.0f;
    return w * w * w + 1.0f;
}

float TweenEase::easeInOutCubic(float v) {
    float u = v * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u;
    float w = u - 2.0f;
    return 0.5f * (w * w * w + 2.0f);
}

float TweenEase::easeInQuart(float v) { return v * v * v * v; }

float TweenEase::easeOutQuart(float v) {
    // An even power loses the sign of w, so the result is negated: v = 0.5 gives -(0.0625 - 1) =
    // 0.9375.
    float w = v - 1.0f;
    return -(w * w * w * w - 1.0f);
}

float TweenEase::easeInOutQuart(float v) {
    float u = v * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u * u;
    float w = u - 2.0f;
    return -0.5f * (w * w * w * w - 2.0f);
}

float TweenEase::easeInQuint(float v) { return v * v * v * v * v; }

float TweenEase::easeOutQuint(float v) {
    float w = v - 1.0f;
    return w * w * w * w * w + 1.0f;
}

float TweenEase::easeInOutQuint(float v) {
    float u = v * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u * u * u;
    float w = u - 2.0f;
    return 0.5f * (w * w * w * w * w + 2.0f);
}

float TweenEase::easeInSine(float v) { return 1.0f - Cos(v * kHalfPi); }

float TweenEase::easeOutSine(float v) { return Sin(v * kHalfPi); }

// One half cosine wave covers both halves, so no branch is needed.
float TweenEase::easeInOutSine(float v) { return -0.5f * (Cos(kPi * v) - 1.0f); }

float TweenEase::easeInExpo(float v) { return Pow(2.0f, 10.0f * (v - 1.0f)); }

float TweenEase::easeOutExpo(float v) { return 1.0f - Pow(2.0f, -10.0f * v); }

// The halves meet at 0.5, but the ends stay short of 0 and 1: v = 0 gives 0.00048828125 and v = 1
// gives 0.99951171875.
float TweenEase::easeInOutExpo(float v) {
    float u = v * 2.0f;
    if (u < 1.0f) return 0.5f * Pow(2.0f, 10.0f * (u - 1.0f));
    return 0.5f * (2.0f - Pow(2.0f, -10.0f * (u - 1.0f)));
}

// Needs v within -1..1; beyond that the root of a negative number gives NaN.
float TweenEase::easeInCirc(float v) { return -(Sqrt(1.0f - v * v) - 1.0f); }

float TweenEase::easeOutCirc(float v) {
    float w = v - 1.0f;
    return Sqrt(1.0f - w * w);
}

float TweenEase::easeInOutCirc(float v) {
    float u = v * 2.0f;
    if (u < 1.0f) return -0.5f * (Sqrt(1.0f - u * u) - 1.0f);
    float w = u - 2.0f;
    return 0.5f * (Sqrt(1.0f - w * w) + 1.0f);
}

// The out curve mirrored in both time and value.
float TweenEase::easeInBounce(float v) { return 1.0f - easeOutBounce(1.0f - v); }

// Four parabolas of equal steepness that touch 1 where they join. Each later one is centred on its
// own low point, with floors of 0.75, 0.9375 and 0.984375; v = 0.5 gives w of about -0.045 and a
// result of about 0.7656.
float TweenEase::easeOutBounce(float v) {
    if (v < 0.36363637f) return 7.5625f * v * v;
    if (v < 0.72727275f) {
        float w = v - 0.54545456f;
        return 7.5625f * w * w + 0.75f;
    }
    // This boundary is compared in double precision, as the curves were authored.
    if (static_cast<double>(v) < 2.5 / 2.75) {
        float w = v - 0.8181818f;
        return 7.5625f * w * w + 0.9375f;
    }
    float w = v - 0.95454544f;
    return 7.5625f * w * w + 0.984375f;
}

float TweenEase::easeInOutBounce(float v) {
    if (v < 0.5f) return 0.5f * (1.0f - easeOutBounce(1.0f - 2.0f * v));
    return 0.5f * easeOutBounce(2.0f * v - 1.0f) + 0.5f;
}

float TweenEase::easeInBack(float v) { return v * v * ((kBack + 1.0f) * v - kBack); }

float TweenEase::easeOutBack(float v) {
    float w = v - 1.0f;
    return w * w * ((kBack + 1.0f) * w + kBack) + 1.0f;
}

float TweenEase::easeInOutBack(float v) {
    float u = v * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
    float w = u - 2.0f;
    return 0.5f * (w * w * ((kBackInOut + 1.0f) * w + kBackInOut) + 2.0f);
}

float TweenEase::easeInElastic(float v) {
    // The exact ends are returned directly because the formula misses zero slightly: at v = 0 it
    // would give about -0.0005.
    if (v == 0.0f) return 0.0f;
    if (v == 1.0f) return 1.0f;
    return -Pow(2.0f, 10.0f * (v - 1.0f)) * Sin((v - 1.0f - kElasticShift) * kTwoPi / kElasticPeriod);
}

float TweenEase::easeOutElastic(float v) {
    if (v == 0.0f) return 0.0f;
    if (v == 1.0f) return 1.0f;
    return Pow(2.0f, -10.0f * v) * Sin((v - kElasticShift) * kTwoPi / kElasticPeriod) + 1.0f;
}

float TweenEase::easeInOutElastic(float v) {
    if (v == 0.0f) return 0.0f;
    float u = v * 2.0f;
    if (u == 2.0f) return 1.0f;
    float w = u - 1.0f;
    if (u < 1.0f) return -0.5f * Pow(2.0f, 10.0f * w) * Sin((w - kElasticShift) * kTwoPi / kElasticPeriod);
    return 0.5f * Pow(2.0f, -10.0f * w) * Sin((w - kElasticShift) * kTwoPi / kElasticPeriod) + 1.0f;
}

TweenEase::Function TweenEase::ForType(TweenEaseType easeType) {
    // Indexed by ease number; the order is the stored format.
    static constexpr Function kTable[] = {
        linear,         clerp,          spring,         easeInQuad,     easeOutQuad,   easeInOutQuad,
        easeInCubic,    easeOutCubic,   easeInOutCubic, easeInQuart,    easeOutQuart,  easeInOutQuart,
        easeInQuint,    easeOutQuint,   easeInOutQuint, easeInSine,     easeOutSine,   easeInOutSine,
        easeInExpo,     easeOutExpo,    easeInOutExpo,  easeInCirc,     easeOutCirc,   easeInOutCirc,
        easeInBounce,   easeOutBounce,  easeInOutBounce, easeInBack,    easeOutBack,   easeInOutBack,
        easeInElastic,  easeOutElastic, easeInOutElastic,
    };
    // The enum can hold any int32_t, so the number is compared as signed, which also catches
    // negatives before it indexes the table.
    auto index = static_cast<int32_t>(easeType);
    if (index < 0 || index >= static_cast<int32_t>(std::size(kTable))) return easeInOutQuad;
    return kTable[index];
}
