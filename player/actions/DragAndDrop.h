#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventInterfaces.h"
#include "player/actions/ActionHandle.h"

namespace ViziVuzuza {
class Node;
}
namespace ViziVuzuza::Components {
class SplineComponent;
class TapZoneComponent;
}

namespace ViziVuzuza::Actions {

class DragAction;

// The finger's side of a drag action, attached to a dragged node's object: it follows one finger
// from begin drag to end drag, slides the node's depth between its start and its drop point as the
// finger moves from one towards the other, keeps it inside the drag area and hands the drop to
// the action.
class DragAndDrop : public engine::Behaviour,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
public:
    int index = 0;
    engine::Handle<Components::TapZoneComponent> area;
    engine::Vector3 startPosition;
    engine::Vector3 endPosition;
    engine::Handle<Node> node;
    ActionHandle dragAction;  // cleared when the action lets go of this handler

    bool dragging = false;
    int pointerId = -1;
    engine::Vector3 deltaPosition;
    bool hasDragArea = false;
    engine::Rect dragArea;
    // Path mode: the path the node is pulled along, how far along it the node is and is going.
    engine::Handle<Components::SplineComponent> spline;
    float currentLength = 0, targetLength = 0;
    engine::Quaternion currentRotation, targetRotation;

    // Reads the drag area; called once the fields are set.
    void Setup();
    // Puts the node at the path's start (turned with it for a turning path) and drags it along.
    void SetPath(Components::SplineComponent* path);
    // Leaves the current drag and hands the drop to the action that takes it.
    void CompleteDragging();
    // The drag action while it still holds this handler.
    DragAction* action() const;

    // Where the grabbed node goes when the finger is at `screen` as seen by `camera`, before the
    // drag plane is applied: its depth slides from the start's to the drop point's.
    static engine::Vector3 GrabbedPoint(const engine::Vector3& camera, const engine::Vector3& rayOrigin,
                                        const engine::Vector3& rayDirection, const engine::Vector3& start,
                                        const engine::Vector3& end);

    void OnPointerDown(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;
    void OnBeginDrag(engine::PointerEventData& event) override;
    void OnDrag(engine::PointerEventData& event) override;
    void OnEndDrag(engine::PointerEventData& event) override;
    void Update() override;

private:
    bool ScenePaused() const;
    void DragAlongPath(const engine::Vector3& n);
};

}  // namespace ViziVuzuza::Actions
