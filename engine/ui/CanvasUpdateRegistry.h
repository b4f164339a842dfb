#pragma once

#include <vector>

#include "engine/ui/ICanvasElement.h"

namespace engine {

// The per-frame canvas update: screen canvases are placed for the screen, then queued layout
// rebuilds run (outermost rectangles first), then
// queued graphic rebuilds. It runs after the frame's LateUpdate, and again before canvases are
// drawn when something was queued in between. Main thread only.
class CanvasUpdateRegistry {
public:
    // Queue an element once per update; false when it is already queued or the update is running
    // that queue.
    static bool RegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    static bool RegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    // Elements call this before they are disabled or destroyed.
    static void UnRegisterCanvasElementForRebuild(ICanvasElement* element);

    static bool IsRebuildingLayout();
    static bool IsRebuildingGraphics();
    static bool HasPendingWork();

    static void PerformUpdate();
    // Drops every queued element (engine reset).
    static void Clear();
    // Subscribes the update to the frame loop (done on first use).
    static void EnsureHooked();
};

}  // namespace engine
