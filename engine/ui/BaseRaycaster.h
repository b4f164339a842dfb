#pragma once

#include <climits>
#include <vector>

#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Camera;
class PointerEventData;

// A module that finds what is under a pointer: UI graphics on a canvas, or scene objects through
// physics. Every enabled raycaster is asked once per pointer per frame.
class BaseRaycaster : public UIBehaviour {
public:
    virtual void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
    // The camera results are seen through; none for screen overlays.
    virtual Camera* eventCamera() const = 0;
    // Results of different raycasters compare by these (higher first) when their cameras do not
    // tell them apart.
    virtual int sortOrderPriority() const { return INT_MIN; }
    virtual int renderOrderPriority() const { return INT_MIN; }
    // The outermost raycaster above this one (graphic depths compare only under the same root).
    BaseRaycaster* rootRaycaster() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override { root_ = nullptr; }

    // Enabled raycasters in the order they were enabled.
    static const std::vector<BaseRaycaster*>& all();

private:
    mutable BaseRaycaster* root_ = nullptr;
};

}  // namespace engine
