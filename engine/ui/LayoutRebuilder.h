#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "engine/ui/ICanvasElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ILayoutController;
class ILayoutElement;

// Rebuilds the layout under one root rectangle: sizes are gathered bottom up and rectangles set top
// down, horizontally first, then vertically.
class LayoutRebuilder : public ICanvasElement {
public:
    // Queues the outermost layout group above (or at) `rect` for the next canvas update.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Runs the whole layout under `rect` now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);

    explicit LayoutRebuilder(RectTransform* root) : root_(root) {}
    void Rebuild(CanvasUpdate executing) override;
    Transform* elementTransform() const override { return root_.get(); }
    void LayoutComplete() override;
    bool IsDestroyed() const override { return !root_; }

private:
    static void PerformLayoutCalculation(RectTransform* rect, const std::function<void(ILayoutElement*)>& action);
    static void PerformLayoutControl(RectTransform* rect, const std::function<void(ILayoutController*)>& action);

    Handle<RectTransform> root_;
};

}  // namespace engine
