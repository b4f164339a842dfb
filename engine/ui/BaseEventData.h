#pragma once

#include "engine/core/Entity.h"
#include "engine/core/Handle.h"

namespace engine {

class EventSystem;

// What every event carries: the system that sent it and whether a receiver has claimed it.
class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
    virtual ~BaseEventData() = default;

    bool used() const { return used_; }
    void Use() { used_ = true; }
    // Clears the used flag (the input module does so for each pointer every frame).
    void Reset() { used_ = false; }

    EventSystem* eventSystem = nullptr;
    Entity* selectedObject() const;

private:
    bool used_ = false;
};

}  // namespace engine
