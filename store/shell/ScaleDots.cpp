/*
 * Loops a phase up to 1 and lets ApplyWave set the dots from it.
 */
#include "store/shell/ScaleDots.h"

namespace DotsAnimations {

void ScaleDots::Animate() {
    // Copied because callers use a temporary command, which the loop outlives.
    Dots row = dots;
    const float low = _minAlpha, high = _maxAplha;
    const bool scale = scale_;
    StartLoop(1.0f, [row, low, high, scale](float phase) { ApplyWave(row, phase, low, high, scale); });
}

}  // namespace DotsAnimations
