/*
 * Gives the colour at a time by linear interpolation between keys. Colour and alpha have separate
 * key lists, which SetKeys sorts and Evaluate looks up through Between, which relies on that order
 * and on a non-empty list. Outside the keys the nearest end key holds.
 */
#include "engine/particles/ParticleGradient.h"

#include <algorithm>

namespace engine {

void ParticleGradient::SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
    // A stable sort keeps keys of equal time in the order given, which makes a hard step possible.
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(),
                     [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(),
                     [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
}

namespace {

// The two keys around t and the share of the way from the first to the second.
template <class Key>
float Between(const std::vector<Key>& keys, float t, size_t& lo, size_t& hi) {
    if (t <= keys.front().time) {
        lo = hi = 0;
        return 0.0f;
    }
    if (t >= keys.back().time) {
        lo = hi = keys.size() - 1;
        return 0.0f;
    }
    // For keys at 0, 0.5 and 1, t = 0.6 stops at hi = 2, and the share is 0.1 / 0.5 = 0.2.
    hi = 1;
    while (keys[hi].time < t) ++hi;
    lo = hi - 1;
    const float span = keys[hi].time - keys[lo].time;
    return span > 0.0f ? (t - keys[lo].time) / span : 1.0f;
}

}  // namespace

Color ParticleGradient::Evaluate(float t) const {
    Color out = Color::white();
    size_t lo = 0, hi = 0;
    if (!colorKeys_.empty()) {
        const float s = Between(colorKeys_, t, lo, hi);
        out = Color::LerpUnclamped(colorKeys_[lo].color, colorKeys_[hi].color, s);
    }
    out.a = 1.0f;
    if (!alphaKeys_.empty()) {
        const float s = Between(alphaKeys_, t, lo, hi);
        out.a = alphaKeys_[lo].alpha + (alphaKeys_[hi].alpha - alphaKeys_[lo].alpha) * s;
    }
    return out;
}

}  // namespace engine
