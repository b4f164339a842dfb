#pragma once

// Robert Penner's bounce equations with b = 0, c = 1, d = 1, in double precision, written from
// his published formulas (not from the tween engine): the reference the ease tests compare with.
namespace penner {

inline double OutBounce(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
inline double InBounce(double t) { return 1 - OutBounce(1 - t); }

}  // namespace penner
