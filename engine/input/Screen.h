#pragma once

#include "engine/math/Rect.h"

namespace engine {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

// Facts about the display, set by the window layer (or a test) and read by everyone else.
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    // The part of the screen not covered by notches and bars; the whole screen unless set.
    static Rect safeArea();
    static ScreenOrientation orientation();
    // Seconds before the display may sleep; -1 never (the book keeps the screen on while playing).
    static int sleepTimeout();

    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(const Rect& area);
    static void ClearSafeArea();
    static void SetOrientation(ScreenOrientation orientation);
    static void SetSleepTimeout(int seconds);
    // 1280 x 720 at 160 dpi, landscape, no safe-area inset.
    static void Reset();
};

}  // namespace engine
