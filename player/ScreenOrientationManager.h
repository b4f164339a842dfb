#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/input/Screen.h"

namespace ViziVuzuza {

// The orientation page components lay themselves out for. A phone is locked to landscape; on the
// desktop the window decides: a window taller than wide is Portrait. Books cannot turn the window,
// so asking for an orientation changes nothing. When the window changes orientation (checked once
// a frame) the listeners hear it.
class ScreenOrientationManager : public engine::Behaviour {
public:
    enum class ScreenOrientation : int32_t { Portrait = 0, Landscape = 1 };

    engine::Event<ScreenOrientation> onOrientationChange;
    ScreenOrientation orientation = ScreenOrientation::Landscape;
    engine::ScreenOrientation screenOrientation = engine::ScreenOrientation::LandscapeLeft;

    ScreenOrientation Orientation() const { return orientation; }
    // The window's orientation stays what it is, whatever is asked.
    void SetOrientation(ScreenOrientation) {}

    // Portrait for a window taller than wide, else Landscape.
    static ScreenOrientation WindowOrientation();
    // Takes the window's orientation and tells the listeners when it changed.
    void Refresh();

    void Awake() override;
    void Update() override;
};

}  // namespace ViziVuzuza
