/*
 * Holds the display facts in one static record that the setters fill and the getters read; nothing
 * here queries or changes the real display.
 */
#include "engine/input/Screen.h"

#include <optional>

namespace engine {
namespace {

struct ScreenState {
    int width = 1280;
    int height = 720;
    float dpi = 160.0f;
    // Empty means the whole screen.
    std::optional<Rect> safeArea;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    int sleepTimeout = -2;  // system setting
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }
// Without a set area the result follows the current size; a set area stays as given when SetSize
// is called later.
Rect Screen::safeArea() {
    const ScreenState& s = State();
    return s.safeArea ? *s.safeArea : Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
}
ScreenOrientation Screen::orientation() { return State().orientation; }
int Screen::sleepTimeout() { return State().sleepTimeout; }

// Sizes below 1 become 1, so callers may divide by them.
void Screen::SetSize(int w, int h) {
    State().width = w > 0 ? w : 1;
    State().height = h > 0 ? h : 1;
}
// Negative and NaN values become 0.
void Screen::SetDpi(float dpi) { State().dpi = dpi > 0.0f ? dpi : 0.0f; }
void Screen::SetSafeArea(const Rect& area) { State().safeArea = area; }
void Screen::ClearSafeArea() { State().safeArea.reset(); }
void Screen::SetOrientation(ScreenOrientation orientation) { State().orientation = orientation; }
void Screen::SetSleepTimeout(int seconds) { State().sleepTimeout = seconds; }
void Screen::Reset() { State() = ScreenState(); }

}  // namespace engine
