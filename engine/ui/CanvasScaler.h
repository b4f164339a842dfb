#pragma once

#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;

// Chooses a screen canvas's scale factor: a constant one, or one that keeps a reference
// resolution's layout on any screen (matching its width, its height, or a blend of both).
class CanvasScaler : public UIBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    // 0 matches the width, 1 the height; in between, a logarithmic blend.
    float matchWidthOrHeight = 0;

    // The factor for a screen of that size.
    float ScaleFor(int screenWidth, int screenHeight) const;
    // Sets the canvas's factor for its screen.
    void Handle(Canvas& canvas) const;

    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<CanvasScaler>(*this); }
};

}  // namespace engine
