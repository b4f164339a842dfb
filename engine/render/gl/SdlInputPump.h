#pragma once

#include <functional>

#include "engine/math/Vector2.h"

union SDL_Event;

namespace engine {

class GlContext;

// Turns the window's SDL events into engine Input: mouse, wheel, fingers, keys and text, with
// positions mapped from the window onto the engine's frame (letterboxed as the GL backend blits it;
// origin bottom left). Also keeps Screen's size at the frame size. Call Pump() once per frame before
// the engine's input step (Engine::onPollEvents).
class SdlInputPump {
public:
    SdlInputPump(GlContext& context, int frameWidth, int frameHeight);

    // Drains SDL's queue. Returns false once the window was asked to close.
    bool Pump();
    void SetFrameSize(int width, int height);
    // A window point (SDL window coordinates, origin top left) in frame pixels.
    Vector2 WindowToFrame(float x, float y) const;

    std::function<void()> onQuit;

private:
    void Handle(const SDL_Event& event);

    GlContext& context_;
    int frameWidth_;
    int frameHeight_;
    bool open_ = true;
};

}  // namespace engine
