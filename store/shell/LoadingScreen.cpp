/*
 * Runs the screen's opacity through one tween and reports it to onChange. Show and Hide both go
 * through Fade, and SetOpacity is where each change is stored and announced.
 */
#include "store/shell/LoadingScreen.h"

#include <utility>

#include "foundation/tween/Tween.h"

namespace Orchel {

namespace {
constexpr const char* kTag = "loading";
}

LoadingScreen::~LoadingScreen() {
    // The tween's callbacks hold this, so none may outlive the screen.
    Tween::Stop(TweenTargetRef(this), kTag);
}

void LoadingScreen::Show(std::function<void()> onComplete) {
    active_ = true;
    // Resends the unchanged opacity so the listener learns of the activation before the first
    // tween step.
    SetOpacity(opacity_);
    Fade(1.0f, kShowTime, 0.0f, std::move(onComplete));
}

void LoadingScreen::Hide(std::function<void()> onComplete) {
    Fade(0.0f, kHideTime, kHideDelay, [this, onComplete = std::move(onComplete)] {
        active_ = false;
        SetOpacity(opacity_);
        if (onComplete) onComplete();
    });
}

void LoadingScreen::Fade(float to, float time, float delay, std::function<void()> onDone) {
    // A Hide stopped at 0.4 by a Show, for example, fades from 0.4 to 1 over the full 0.3 seconds.
    Tween::Stop(TweenTargetRef(this), kTag);
    Tween::Value(time, delay)
        ->From(opacity_)
        ->To(to)
        ->OnUpdate([this](float v) { SetOpacity(v); })
        ->Target(TweenTargetRef(this))
        ->Tags({kTag})
        ->OnComplete([onDone = std::move(onDone)] {
            if (onDone) onDone();
        })
        ->Start();
}

void LoadingScreen::SetOpacity(float value) {
    opacity_ = value;
    if (onChange) onChange(opacity_, active_);
}

}  // namespace Orchel
