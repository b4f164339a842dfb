/*
 * Polls the window's shape at wake-up and on every update, raising the event only on a change.
 */
#include "player/ScreenOrientationManager.h"

namespace ViziVuzuza {

ScreenOrientationManager::ScreenOrientation ScreenOrientationManager::WindowOrientation() {
    // A square window, say 800 by 800, counts as Landscape.
    return engine::Screen::height() > engine::Screen::width() ? ScreenOrientation::Portrait
                                                               : ScreenOrientation::Landscape;
}

void ScreenOrientationManager::Refresh() {
    const ScreenOrientation now = WindowOrientation();
    if (now == orientation) return;
    // Both fields are set before the event, so listeners reading them see the new orientation.
    orientation = now;
    screenOrientation = now == ScreenOrientation::Portrait ? engine::ScreenOrientation::Portrait
                                                           : engine::ScreenOrientation::LandscapeLeft;
    onOrientationChange(orientation);
}

// With orientation still at its initial Landscape, a landscape window raises no event here.
void ScreenOrientationManager::Awake() { Refresh(); }

void ScreenOrientationManager::Update() { Refresh(); }

}  // namespace ViziVuzuza
