/*
 * Loops from zero to 360 degrees, turning a copied row of dots.
 */
#include "store/shell/RotateDots.h"

namespace DotsAnimations {

void RotateDots::Animate() {
    Dots row = dots;
    StartLoop(360.0f, [row](float degrees) { ApplyRotation(row, degrees); });
}

}  // namespace DotsAnimations
