/*
 * Fades the for-parents button group and plays the shared click sound. Awake copies the group to
 * the static handle, which ShowForParents and HideForParents test before they call FadeForParents.
 */
#include "store/UIController.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "foundation/tween/Tween.h"

namespace {

void FadeForParents(float to, bool deactivateAtEnd) {
    engine::CanvasGroup* group = UIController::forParents.get();
    if (!group) return;
    // A finished hide leaves the object switched off, so it has to be on again before it can fade
    // in.
    group->entity()->SetActive(true);
    engine::Handle<engine::CanvasGroup> handle(group);
    // Starting from the current alpha avoids a jump: a group at 0.4 fades from 0.4, not from 0.
    Tween::Value(UIController::kForParentsFade)
        ->From(group->alpha())
        ->To(to)
        ->OnUpdate([handle](float v) {
            // The group may be destroyed during the fade, so the handle is asked again at each
            // step.
            if (engine::CanvasGroup* g = handle.get()) g->SetAlpha(v);
        })
        ->Ease(TweenEaseType::linear)
        ->Target(TweenTargetRef(group))
        ->OnComplete([handle, deactivateAtEnd] {
            if (engine::CanvasGroup* g = handle.get(); g && deactivateAtEnd) g->entity()->SetActive(false);
        })
        ->Start();
}

}  // namespace

UIController::UIController() {
    if (!instance) instance = this;
}

UIController::~UIController() {
    if (instance == this) instance = nullptr;
}

void UIController::Awake() {
    if (!clickSoundPlayer) engine::Log::Warning("Please add click sound for buttons");
    forParents = forParentsCanvasGroup;
}

void UIController::PlayClickSound() {
    if (clickSoundPlayer) clickSoundPlayer();
}

void UIController::ShowForParents() {
    engine::CanvasGroup* group = forParents.get();
    if (!group || group->alpha() >= 1.0f) return;
    FadeForParents(1.0f, false);
}

void UIController::HideForParents() {
    engine::CanvasGroup* group = forParents.get();
    if (!group || group->alpha() <= 0.0f) return;
    FadeForParents(0.0f, true);
}
