/*
 * Runs both fade directions through one tagged tween on the canvas group's alpha. Show and Hide
 * forward to FadeOut and FadeIn, which set the entity's active state and button input around the
 * shared Fade. Callbacks hold handles instead of raw pointers because a tween may finish after its
 * element or group is gone.
 */
#include "store/BaseVelquinUIElement.h"

#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "foundation/tween/Tween.h"
#include "foundation/tween/TweenValue.h"
#include "store/ScenesManager.h"

void BaseVelquinUIElement::Start() {
    sceneChange_ = ScenesManager::onStartSceneChange.Subscribe([this] { Hide(); });
}

void BaseVelquinUIElement::Show(float fadeOutTime, std::function<void()> onComplete) {
    FadeOut(fadeOutTime, std::move(onComplete));
}

void BaseVelquinUIElement::Hide(float fadeInTime, std::function<void()> onComplete) {
    FadeIn(fadeInTime, std::move(onComplete));
}

void BaseVelquinUIElement::FadeOut(float time, std::function<void()> onComplete) {
    entity()->SetActive(true);
    SetActiveRaycast(true);
    Fade(1.0f, time, std::move(onComplete));
}

void BaseVelquinUIElement::FadeIn(float time, std::function<void()> onComplete) {
    // Input stops when the fade begins, so a disappearing button can't be pressed.
    SetActiveRaycast(false);
    engine::Handle<BaseVelquinUIElement> self(this);
    Fade(0.0f, time, [self, onComplete = std::move(onComplete)] {
        // The caller's completion below still runs when the element no longer exists.
        if (BaseVelquinUIElement* element = self.get()) element->entity()->SetActive(false);
        if (onComplete) onComplete();
    });
}

void BaseVelquinUIElement::Fade(float to, float time, std::function<void()> atEnd) {
    Tween::Stop(this, kFadeTag);
    engine::Handle<engine::CanvasGroup> group(canvasGroup);
    Tween::Value(time)
        ->From(canvasGroup ? canvasGroup->alpha() : to)
        ->To(to)
        ->OnUpdate([group](float v) {
            if (engine::CanvasGroup* g = group.get()) g->SetAlpha(v);
        })
        ->Tags({kFadeTag})
        ->Target(this)
        ->OnComplete([atEnd = std::move(atEnd)] {
            if (atEnd) atEnd();
        })
        ->Start();
}

void BaseVelquinUIElement::SetActiveRaycast(bool value) {
    if (engine::Button* button = entity()->GetBehaviour<engine::Button>()) button->SetInteractable(value);
}
