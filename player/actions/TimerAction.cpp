#include "player/actions/TimerAction.h"

#include <algorithm>

#include "player/Scene.h"

namespace ViziVuzuza::Actions {

TimerAction::~TimerAction() {
    // The delay calls back into this action; it must not outlive it.
    if (tween) tween->Stop();
}

void TimerAction::StopPlaying() {
    if (!tween) return;
    std::shared_ptr<Tween::Base> running = std::move(tween);
    running->Stop();
}

void TimerAction::Start() {
    Scope scope;
    StopPlaying();
    BaseAction::Start();
    if (destroyed()) return;
    // A "Start" relation may have restarted this timer: the later start wins.
    StopPlaying();
    auto delay = Tween::Delay(std::max(time, 0.0f), [this] {
        tween = nullptr;
        if (!destroyed()) Complete();
    });
    delay->Target(Tween::TargetRef::Opaque(this));
    if (scene) delay->Tags({scene->tweenSceneTag});
    if (scene && scene->IsPaused()) delay->Pause();
    tween = delay;
    delay->Start();
}

}  // namespace ViziVuzuza::Actions
