#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/input/Screen.h"

namespace ViziVuzuza {

// The orientation page components lay themselves out for. Books are made for landscape only, so
// the orientation stays Landscape whatever is asked; components still listen for a change.
class ScreenOrientationManager : public engine::Behaviour {
public:
    enum class ScreenOrientation : int32_t { Portrait = 0, Landscape = 1 };

    engine::Event<ScreenOrientation> onOrientationChange;
    ScreenOrientation orientation = ScreenOrientation::Landscape;
    engine::ScreenOrientation screenOrientation = engine::ScreenOrientation::LandscapeLeft;

    ScreenOrientation Orientation() const { return orientation; }
    // Books are laid out for landscape only: asking for another orientation keeps it.
    void SetOrientation(ScreenOrientation) {}
};

}  // namespace ViziVuzuza
