/*
 * Passes the action's start, stop and pause on to the node's particles component. The component
 * reports its end through a callback that leads to Complete; without a component, only the base
 * behaviour remains.
 */
#include "player/actions/ParticlesAction.h"

#include "player/Node.h"
#include "player/actions/ComponentAction.h"
#include "player/components/ParticlesComponent.h"

namespace ViziVuzuza::Actions {

Components::ParticlesComponent* ParticlesAction::Particles() const {
    const Node* node = targetNode.get();
    return node ? node->particlesComponent : nullptr;
}

void ParticlesAction::Awake() {
    BaseAction::Awake();
    // No warm-up for an action that does not start by itself or that sits inside a
    // ComponentAction.
    if (!autoStart || dynamic_cast<const ComponentAction*>(parent)) return;
    if (Components::ParticlesComponent* particles = Particles()) particles->PrewarmIfNeeded();
}

void ParticlesAction::InvokeMethod(std::string_view name) {
    if (name == "Pause") {
        if (Components::ParticlesComponent* particles = Particles()) {
            particles->Stop();
            Complete();
        }
    }
    // "Pause" also comes through here after stopping the particles, so the base class sees every
    // entry point.
    BaseAction::InvokeMethod(name);
}

void ParticlesAction::StopPlaying() {
    if (Components::ParticlesComponent* particles = Particles()) particles->Stop();
}

void ParticlesAction::Start() {
    if (Components::ParticlesComponent* particles = Particles()) {
        // The callback holds a handle, since the particles may outlast this action.
        const ActionHandle self = handle();
        particles->Play(time, [self] {
            if (BaseAction* action = self.get()) action->Complete();
        });
    }
    BaseAction::Start();
}

void ParticlesAction::Pause() {
    BaseAction::Pause();
    if (Components::ParticlesComponent* particles = Particles()) particles->Pause();
}

void ParticlesAction::Unpause() {
    BaseAction::Unpause();
    if (Components::ParticlesComponent* particles = Particles()) particles->UnPause();
}

}  // namespace ViziVuzuza::Actions
