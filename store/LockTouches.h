#pragma once

#include "engine/core/Handle.h"

namespace engine {
class EventSystem;
}

// Switches all UI input off and on (while a store popup moves, while a blocking screen is up).
class LockTouches {
public:
    // The UI event system, cached on first use; caching it raises its drag threshold for dense
    // screens to max(threshold, trunc(dpi x threshold / 120)). A cached one that was destroyed is
    // looked up again.
    static engine::EventSystem* GetEventSystem();
    static void Lock();
    // Nothing before any Lock or GetEventSystem.
    static void Unlock();

    static inline engine::Handle<engine::EventSystem> eventSystem;
};
