#pragma once

#include <string_view>

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Components {
class ParticlesComponent;
}

namespace ViziVuzuza::Actions {

// Plays the particles of its node ("object"): continuous particles for "time" seconds (0 or less:
// until stopped, without completing), or the emitter's burst sequence, completing after its last
// shot. The entry point "Pause" stops the particles and completes. A covering popup holds the
// emitter's timers (the particles already out keep moving).
class ParticlesAction : public BaseAction {
public:
    // An auto-started emitter is warmed up before the page is shown, so it opens mid-flow.
    void Awake() override;
    void InvokeMethod(std::string_view name) override;
    void StopPlaying() override;
    void Start() override;
    void Pause() override;
    void Unpause() override;

private:
    Components::ParticlesComponent* Particles() const;
};

}  // namespace ViziVuzuza::Actions
