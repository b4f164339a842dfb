#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace BookStore::Misc {

// A screen that keeps the user's hands off while a store operation runs: it fades in over
// everything and switches the UI input off until it has faded out again. Shown once however often
// Show is called (the counter is 0 or 1); without a canvas group it comes and goes at once.
class LoadingScreen : public engine::Behaviour {
public:
    static constexpr float kShowTime = 0.25f;

    engine::Handle<engine::CanvasGroup> canvasGroup;

    void Show(std::function<void()> onComplete = nullptr);
    void Hide(float time = kShowTime, float delay = 0.0f);
    void FadeCanvas(float targetOpacity, std::function<void()> onComplete, float time, float delay);

    int visibleCounter() const { return _visibleCounter; }
    void OnDestroy() override;

protected:
    void Gone();

    engine::Handle<engine::EventSystem> _eventSystem;
    int _visibleCounter = 0;
};

}  // namespace BookStore::Misc
