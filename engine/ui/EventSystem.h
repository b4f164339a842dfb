#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class BaseEventData;
class BaseInputModule;
class PointerEventData;

// Turns input into pointer events each frame through the input module on its entity, which
// whoever builds the system adds (PointerInputModule for touches and the mouse). Without one it
// sends nothing and says so once. Switching it off stops all pointer events.
class EventSystem : public UIBehaviour {
public:
    // The system most recently enabled (still returned while it is switched off, so callers can
    // tell "no system" from "switched off"); null once it is destroyed.
    static EventSystem* current();

    // Pixels a pointer must move from its press before a drag begins.
    int pixelDragThreshold = 10;

    Entity* currentSelectedGameObject() const { return selected_.get(); }
    // Sends deselect to the old selection and select to the new one.
    void SetSelectedGameObject(Entity* selected, BaseEventData* data = nullptr);
    bool alreadySelecting() const { return selecting_; }

    // Every enabled raycaster's results for the pointer, best first.
    void RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results);
    static bool RaycastComparer(const RaycastResult& a, const RaycastResult& b);
    // Whether the pointer (a finger id, or -1 for the mouse) is over something a raycaster found.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    BaseInputModule* currentInputModule() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Copies carry the settings; the selection stays with the original.
    std::unique_ptr<Behaviour> Clone() const override;

private:
    Handle<Entity> selected_;
    bool selecting_ = false;
    bool reportedNoModule_ = false;
};

}  // namespace engine
