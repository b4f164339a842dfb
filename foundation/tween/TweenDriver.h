#pragma once

#include "engine/core/Behaviour.h"

// The per-frame driver of the tween registry: one behaviour on a root entity named "Tween" that
// survives level loads, made by the first tween that starts and dropped (with every tween) by an
// engine reset. Its Update steps the registry with the engine's frame times.
class TweenDriver : public engine::Behaviour {
public:
    // The driver, once made (null again after an engine reset).
    static TweenDriver* instance();
    static bool initialized();
    // Makes the driver unless it exists.
    static void Ensure();

    void Update() override;
};
