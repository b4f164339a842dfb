#pragma once

namespace ViziVuzuza::Components {

// How dragged content keeps moving: while the finger scrolls, the speed follows the change of
// progress from frame to frame; after release it dies away, and past either end (0, 1) it brakes
// harder and springs back. Shared by text boxes and scroll areas, so both feel the same.
class ScrollInertia {
public:
    // One frame of `dt` seconds; returns the progress to show (`progress` itself while scrolling
    // or at rest). prevProgress and speed are the caller's state.
    static float Step(bool scrolling, float progress, float& prevProgress, float& speed, float dt);
};

}  // namespace ViziVuzuza::Components
