#pragma once

#include <cstdint>

// Ease numbers as book records store them (Tween::EaseType).
enum class TweenEaseType : int32_t {
    linear = 0,
    clerp = 1,
    spring = 2,
    easeInQuad = 3,
    easeOutQuad = 4,
    easeInOutQuad = 5,
    easeInCubic = 6,
    easeOutCubic = 7,
    easeInOutCubic = 8,
    easeInQuart = 9,
    easeOutQuart = 10,
    easeInOutQuart = 11,
    easeInQuint = 12,
    easeOutQuint = 13,
    easeInOutQuint = 14,
    easeInSine = 15,
    easeOutSine = 16,
    easeInOutSine = 17,
    easeInExpo = 18,
    easeOutExpo = 19,
    easeInOutExpo = 20,
    easeInCirc = 21,
    easeOutCirc = 22,
    easeInOutCirc = 23,
    easeInBounce = 24,
    easeOutBounce = 25,
    easeInOutBounce = 26,
    easeInBack = 27,
    easeOutBack = 28,
    easeInOutBack = 29,
    easeInElastic = 30,
    easeOutElastic = 31,
    easeInOutElastic = 32,
};

// The ease functions (Tween::Ease), named as the ease numbers. Single precision throughout, with the float
// constants books were authored against: easeInExpo starts at 0.0009765625 rather than 0 and
// easeOutExpo ends at 0.9990234 rather than 1. Only spring clamps its input; the others take
// values outside 0..1 as they come.
class TweenEase {
public:
    using Function = float (*)(float);

    static float linear(float v);
    static float clerp(float v);
    static float spring(float v);
    static float easeInQuad(float v);
    static float easeOutQuad(float v);
    static float easeInOutQuad(float v);
    static float easeInCubic(float v);
    static float easeOutCubic(float v);
    static float easeInOutCubic(float v);
    static float easeInQuart(float v);
    static float easeOutQuart(float v);
    static float easeInOutQuart(float v);
    static float easeInQuint(float v);
    static float easeOutQuint(float v);
    static float easeInOutQuint(float v);
    static float easeInSine(float v);
    static float easeOutSine(float v);
    static float easeInOutSine(float v);
    static float easeInExpo(float v);
    static float easeOutExpo(float v);
    static float easeInOutExpo(float v);
    static float easeInCirc(float v);
    static float easeOutCirc(float v);
    static float easeInOutCirc(float v);
    static float easeInBounce(float v);
    static float easeOutBounce(float v);
    static float easeInOutBounce(float v);
    static float easeInBack(float v);
    static float easeOutBack(float v);
    static float easeInOutBack(float v);
    static float easeInElastic(float v);
    static float easeOutElastic(float v);
    static float easeInOutElastic(float v);

    // The function of an ease number; numbers outside 0..32 give easeInOutQuad.
    static Function ForType(TweenEaseType easeType);
};
