#pragma once

namespace engine {
class Entity;
}

namespace app {

// The UI part of the engine demo: a screen canvas with a title label, a carousel of pages with
// page dots that follow the centred page, and a button that counts its clicks and moves the
// carousel on. With `injectClick` (headless runs) a finger taps the button after a moment, so the
// screenshot shows the reaction. Everything hangs under the returned root; the pointer-event system
// is the host's.
class DemoCanvas {
public:
    static engine::Entity* Build(bool injectClick);
};

}  // namespace app
