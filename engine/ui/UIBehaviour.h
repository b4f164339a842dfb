#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class RectTransform;

// Base of the UI behaviours: adds the notifications the UI sends as rectangles, parents, canvases
// and canvas groups change.
class UIBehaviour : public Behaviour {
public:
    // True while the behaviour takes part (enabled on an active entity).
    virtual bool IsActive() const { return isActiveAndEnabled(); }
    bool IsDestroyed() const { return destroyed_; }

    // The entity's rectangle, or null when it has a plain transform.
    RectTransform* rectTransform() const;

    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnCanvasHierarchyChanged() {}
    virtual void OnCanvasGroupChanged() {}

    void OnDestroy() override { destroyed_ = true; }

private:
    bool destroyed_ = false;
};

}  // namespace engine
