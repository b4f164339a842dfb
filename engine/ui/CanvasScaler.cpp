/*
 * Works out a canvas's scale factor from the pixel size of its camera, or of the frame when it
 * does not use one, and stores it for the canvas to place itself by.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"

namespace engine {

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    const float logWidth = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    const float m = matchWidthOrHeight < 0 ? 0 : (matchWidthOrHeight > 1 ? 1 : matchWidthOrHeight);
    // Blending logarithms weighs doubling and halving equally. At 1600x600 against 800x600 the
    // logs are 1 and 0, so a match of 0 gives 2, a match of 1 gives 1, and 0.5 gives about 1.41.
    return std::pow(2.0f, logWidth + (logHeight - logWidth) * m);
}

void CanvasScaler::Handle(Canvas& canvas) const {
    int w = RenderSystem::Instance().frameWidth();
    int h = RenderSystem::Instance().frameHeight();
    if (canvas.renderMode() == Canvas::RenderMode::ScreenSpaceCamera && canvas.worldCamera()) {
        w = canvas.worldCamera()->pixelWidth();
        h = canvas.worldCamera()->pixelHeight();
    }
    canvas.SetScaleFactor(ScaleFor(w, h));
}

}  // namespace engine
