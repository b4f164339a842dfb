/*
 * Drives the highlight through its alpha alone, keeping the image's own red, green and blue in the
 * color field. Press and release both stop the tween tagged with the entity name before setting a
 * new state.
 */
#include "store/ButtonController.h"

#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/ui/UIImage.h"
#include "foundation/tween/Tween.h"
#include "foundation/tween/TweenValue.h"
#include "store/UIController.h"

void ButtonController::Start() {
    tag = entity()->name;
    if (!hover) return;
    color = hover->color();
    // The colour is read first, since this call overwrites the image's alpha.
    SetHoverAlpha(0.0f);
}

void ButtonController::SetHoverAlpha(float alpha) {
    color.a = alpha;
    if (hover) hover->SetColor(color);
}

void ButtonController::OnPointerDown(engine::PointerEventData&) {
    UIController::PlayClickSound();
    if (!hover) return;
    // A release fade still running would otherwise lower the alpha again.
    Tween::Stop(hover, tag);
    SetHoverAlpha(1.0f);
}

void ButtonController::OnPointerUp(engine::PointerEventData&) {
    if (!hover) return;
    Tween::Stop(hover, tag);
    engine::Handle<ButtonController> self(this);
    Tween::Value(0.5f)
        ->From(1.0f)
        ->To(0.0f)
        ->OnUpdate([self](float v) {
            if (ButtonController* button = self.get()) button->SetHoverAlpha(v);
        })
        ->Tags({tag})
        ->Target(hover)
        ->Start();
}
