/*
 * Turns the last drag movement into a fading glide that springs back into the range 0 to 1.
 */
#include "player/components/ScrollInertia.h"

#include <algorithm>
#include <cmath>

namespace ViziVuzuza::Components {

float ScrollInertia::Step(bool scrolling, float progress, float& prevProgress, float& speed, float dt) {
    if (scrolling) {
        speed = speed + (progress - prevProgress - speed) * 0.5f;
        prevProgress = progress;
        return progress;
    }
    // The clamp stops a long frame from springing past the end: 0.02 s removes a fifth of the
    // overshoot, 0.1 s or more removes it whole.
    const float pull = std::clamp(dt * 10, 0.0f, 1.0f);
    speed *= 0.95f;
    float q = progress + speed;
    if (q < 0) {
        speed *= 0.9f;
        q -= q * pull;
    } else if (q > 1) {
        speed *= 0.9f;
        q -= (q - 1) * pull;
    }
    if (std::fabs(speed) < 0.001f) speed = 0;
    return q;
}

}  // namespace ViziVuzuza::Components
