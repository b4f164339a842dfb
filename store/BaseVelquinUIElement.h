#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {
class CanvasGroup;
}

// A shell UI element that fades in and out through its canvas group and fades itself out (over
// 0.5 s) whenever the player begins a scene change. "FadeOut" makes it appear and "FadeIn" makes
// it disappear, as the shell has always named them. A new fade stops the one running, so the
// element ends as the last call asked (a finished hide never deactivates an element shown after
// it).
class BaseVelquinUIElement : public engine::Behaviour {
public:
    static constexpr const char* kFadeTag = "fade_out";

    engine::CanvasGroup* canvasGroup = nullptr;

    virtual void Show(float fadeOutTime, std::function<void()> onComplete);
    virtual void Hide(float fadeInTime, std::function<void()> onComplete);
    void Hide() { Hide(0.5f, nullptr); }

    // Activates the element and takes its alpha to 1 over `time` (linear).
    void FadeOut(float time, std::function<void()> onComplete);
    // Takes its alpha to 0 over `time`, then deactivates the element.
    void FadeIn(float time, std::function<void()> onComplete);
    // The element's button, when it has one, takes input only while `value`.
    void SetActiveRaycast(bool value);

    void Start() override;

private:
    void Fade(float to, float time, std::function<void()> atEnd);

    // Lives as long as the element: a destroyed element is never asked to hide.
    engine::EventSubscription sceneChange_;
};
