#pragma once

#include "engine/ui/UIBehaviour.h"

namespace engine {

class EventSystem;

// Reads input and sends events; the event system runs its module once a frame.
class BaseInputModule : public UIBehaviour {
public:
    virtual void Process() = 0;
    virtual bool IsPointerOverGameObject(int pointerId) const = 0;
    EventSystem* eventSystem() const;
    // Forgets every pointer: the event system was switched off, so nothing stays pressed.
    virtual void ClearPointers() {}
};

}  // namespace engine
