/*
 * Turns input off and on by disabling the cached event system. Locks aren't counted, so one Unlock
 * ends however many Lock calls came before it.
 */
#include "store/LockTouches.h"

#include <algorithm>

#include "engine/input/Screen.h"
#include "engine/ui/EventSystem.h"

engine::EventSystem* LockTouches::GetEventSystem() {
    if (!eventSystem) {
        eventSystem = engine::EventSystem::current();
        if (engine::EventSystem* system = eventSystem.get()) {
            const int threshold = system->pixelDragThreshold;
            // Runs only when a system is cached, so repeated calls don't keep raising the value. A
            // threshold of 10 becomes 20 at 240 dpi and stays 10 at 96.
            system->pixelDragThreshold =
                std::max(threshold, static_cast<int>(engine::Screen::dpi() * static_cast<float>(threshold) / 120.0f));
        }
    }
    return eventSystem.get();
}

void LockTouches::Lock() {
    if (engine::EventSystem* system = GetEventSystem()) system->SetEnabled(false);
}

void LockTouches::Unlock() {
    if (engine::EventSystem* system = eventSystem.get()) system->SetEnabled(true);
}
