#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/ui/BaseInputModule.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Entity;
class EventSystem;

// Turns touches (one pointer per finger id) or, without touches, the mouse (left, right and
// middle buttons as pointers -1, -2, -3) into pointer events:
//   press     down goes to the nearest entity at or above the hit with a down handler (else a
//             click handler); the drag receiver is found from the hit the same way
//   move      exit and enter follow the pointer across the hierarchy
//   drag      once the pointer has moved `pixelDragThreshold` from the press, begin-drag, then
//             drag each frame it moves; a drag whose receiver is not the pressed object takes the
//             press away (up is sent, no click will follow)
//   release   up to the pressed object; click when released over the object that took the press
//             (while a drag by that same object is flagged in `dragging`); else drop on what is
//             under the pointer; then end-drag
// Each pointer's event data is reused from frame to frame; its used flag is cleared every frame.
class PointerInputModule : public BaseInputModule {
public:
    // The usual set-up of a host or a test: an entity (under `parent`, or at the top) holding an
    // event system with a pointer module, so touches and the mouse reach what they hit.
    static EventSystem* CreateEventSystem(const char* name = "EventSystem", Entity* parent = nullptr);

    void Process() override;
    bool IsPointerOverGameObject(int pointerId) const override;
    // The event data of a pointer this frame (null when it is not down or moving).
    PointerEventData* GetPointerData(int pointerId) const;
    void ClearPointers() override;

    // Seconds between presses that still count as a double click.
    float doubleClickTime = 0.3f;

    // Copies carry the settings; pointers in flight stay with the original.
    std::unique_ptr<Behaviour> Clone() const override {
        auto copy = std::make_unique<PointerInputModule>();
        copy->SetEnabled(enabled());
        copy->doubleClickTime = doubleClickTime;
        return copy;
    }

private:
    PointerEventData& GetOrCreate(int pointerId, bool& created);
    void Raycast(PointerEventData& data);
    bool ProcessTouches();
    void ProcessMouse();
    void ProcessPress(PointerEventData& data, bool pressed, bool released);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandlePointerExitAndEnter(PointerEventData& data, Entity* newEnter);
    void SendUpdateToSelected();
    void DeselectIfSelectionChanged(Entity* current, BaseEventData& data);

    std::map<int, std::unique_ptr<PointerEventData>> pointers_;
    std::vector<RaycastResult> results_;
};

}  // namespace engine
