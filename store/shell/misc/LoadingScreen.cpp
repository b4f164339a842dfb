/*
 * Show and Hide both end in FadeCanvas, a single tagged tween on the group's opacity. Show
 * switches the current event system off and raises the counter; a fade that reaches 0 deactivates
 * the entity and calls Gone, which undoes both. Without a canvas group the same steps run with no
 * tween.
 */
#include "store/shell/misc/LoadingScreen.h"

#include <utility>

#include "engine/core/Entity.h"
#include "foundation/tween/Tween.h"

namespace BookStore::Misc {

namespace {
constexpr const char* kTag = "opacity";
}

void LoadingScreen::OnDestroy() {
    Tween::Stop(TweenTargetRef(this), kTag);
    if (engine::EventSystem* events = _eventSystem.get()) events->SetEnabled(true);
}

void LoadingScreen::Show(std::function<void()> onComplete) {
    // Already shown: the callback runs at once, possibly before the first fade-in has finished.
    if (_visibleCounter > 0) {
        if (onComplete) onComplete();
        return;
    }
    ++_visibleCounter;
    if (engine::EventSystem* events = engine::EventSystem::current()) {
        // The system switched off is remembered, so that same one is switched on again, whichever
        // is current by then.
        _eventSystem = engine::Handle<engine::EventSystem>(events);
        events->SetEnabled(false);
    }
    engine::CanvasGroup* group = canvasGroup.get();
    if (!group) {
        entity()->SetActive(true);
        if (onComplete) onComplete();
        return;
    }
    if (!entity()->activeInHierarchy()) {
        group->SetAlpha(0);
        entity()->SetActive(true);
    }
    FadeCanvas(1, std::move(onComplete), kShowTime, 0);
}

void LoadingScreen::Hide(float time, float delay) {
    if (_visibleCounter <= 0 && !entity()->activeInHierarchy()) return;
    if (!canvasGroup.get()) {
        entity()->SetActive(false);
        Gone();
        return;
    }
    if (entity()->activeInHierarchy()) FadeCanvas(0, nullptr, time, delay);
}

void LoadingScreen::FadeCanvas(float targetOpacity, std::function<void()> onComplete, float time, float delay) {
    // Only one fade may drive the opacity. The new one starts from the present value, so hiding at
    // 0.4 runs from 0.4 to 0 without a jump.
    Tween::Stop(TweenTargetRef(this), kTag);
    engine::CanvasGroup* group = canvasGroup.get();
    const float from = group ? group->alpha() : targetOpacity;
    engine::Handle<engine::CanvasGroup> target = canvasGroup;
    Tween::Value(time, delay)
        ->From(from)
        ->To(targetOpacity)
        ->OnUpdate([target](float v) {
            if (engine::CanvasGroup* g = target.get()) g->SetAlpha(v);
        })
        ->Target(TweenTargetRef(this))
        ->Tags({kTag})
        ->OnComplete([this, targetOpacity, onComplete = std::move(onComplete)] {
            if (targetOpacity == 0) {
                entity()->SetActive(false);
                Gone();
            }
            if (onComplete) onComplete();
        })
        ->Start();
}

void LoadingScreen::Gone() {
    if (engine::EventSystem* events = _eventSystem.get()) events->SetEnabled(true);
    _eventSystem = {};
    // A screen that was active without Show can be hidden too; the test keeps the counter from
    // going below 0.
    if (_visibleCounter > 0) --_visibleCounter;
}

}  // namespace BookStore::Misc
