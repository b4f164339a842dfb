#pragma once

#include "engine/ui/BaseRaycaster.h"

namespace engine {

class Canvas;
class Graphic;

// Finds the UI graphics of its canvas under a pointer: raycast targets whose rectangle holds the
// point and that no canvas group or filter above refuses, topmost first. Canvases nested below
// without a raycaster of their own are searched too.
class GraphicRaycaster : public BaseRaycaster {
public:
    // Graphics turned away from the viewer take no hits.
    bool ignoreReversedGraphics = true;

    void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
    Camera* eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;
    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<GraphicRaycaster>(*this); }

private:
    Canvas* canvas() const;
    void RaycastCanvas(Canvas& canvas, PointerEventData& eventData, std::vector<RaycastResult>& out);
};

}  // namespace engine
