#include "store/ButtonController.h"

#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/ui/UIImage.h"
#include "foundation/tween/Tween.h"
#include "foundation/tween/TweenValue.h"
#include "store/UIController.h"

void ButtonController::Start() {
    _tag = entity()->name;
    if (!hover) return;
    _color = hover->color();
    SetHoverAlpha(0.0f);
}

void ButtonController::SetHoverAlpha(float alpha) {
    _color.a = alpha;
    if (hover) hover->SetColor(_color);
}

void ButtonController::OnPointerDown(engine::PointerEventData&) {
    UIController::PlayClickSound();
    if (!hover) return;
    Tween::Stop(hover, _tag);
    SetHoverAlpha(1.0f);
}

void ButtonController::OnPointerUp(engine::PointerEventData&) {
    if (!hover) return;
    Tween::Stop(hover, _tag);
    engine::Handle<ButtonController> self(this);
    Tween::Value(0.5f)
        ->From(1.0f)
        ->To(0.0f)
        ->OnUpdate([self](float v) {
            if (ButtonController* button = self.get()) button->SetHoverAlpha(v);
        })
        ->Tags({_tag})
        ->Target(hover)
        ->Start();
}
