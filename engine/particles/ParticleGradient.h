#pragma once

#include <vector>

#include "engine/math/Color.h"

namespace engine {

// Colour and opacity over a particle's life (0 at birth, 1 at death): colour keys and alpha keys
// kept apart, each interpolated linearly between its neighbours and held flat beyond the first and
// last key. No keys means white, fully opaque.
class ParticleGradient {
public:
    struct ColorKey {
        Color color;
        float time = 0.0f;
    };
    struct AlphaKey {
        float alpha = 1.0f;
        float time = 0.0f;
    };

    // Keys are sorted by time here, so callers may hand them in any order.
    void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    const std::vector<ColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<AlphaKey>& alphaKeys() const { return alphaKeys_; }

    Color Evaluate(float t) const;

private:
    std::vector<ColorKey> colorKeys_;
    std::vector<AlphaKey> alphaKeys_;
};

}  // namespace engine
