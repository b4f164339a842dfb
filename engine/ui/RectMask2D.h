#pragma once

#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Entity;
struct CameraView;

// Clips the graphics below it to its rectangle (a scissor on screen) and refuses pointer hits
// outside it. Nested masks clip to their intersection.
class RectMask2D : public UIBehaviour, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

    // The scissor (xMin, yMin, xMax, yMax in target pixels) of the enabled masks above `entity`
    // as `view` sees them; false when no mask applies.
    static bool ScreenClip(const Entity* entity, const CameraView& view, float out[4]);

    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }
    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<RectMask2D>(*this); }

private:
    void Changed();
};

}  // namespace engine
