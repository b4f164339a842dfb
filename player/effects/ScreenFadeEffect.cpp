/*
 * Hides the exchange of scenes behind a black image whose alpha is tweened. PreProcess makes the
 * image if needed and completes only when it is fully black; PostProcess completes at once and
 * leaves the fade back running, which removes the image at its end. A new switch may therefore
 * begin while the old fade is still going, so each phase first stops the running tween.
 */
#include "player/effects/ScreenFadeEffect.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tween.h"

namespace ViziVuzuza {

void ScreenFadeEffect::PreProcess(Callback onComplete) {
    Tween::Stop(this, Tag);
    // Tested after the stop, so an overlay left from an interrupted fade back is used again and a
    // dropped one is replaced.
    if (!go_) {
        engine::Entity* go = engine::Entity::Create<engine::RectTransform>("ScreenFade", overlay);
        go->transform().SetLocalScale(engine::Vector3(1, 1, 1));
        go->transform().SetLocalPosition(engine::Vector3(0, 0, 0));
        go->layer = overlay ? overlay->layer : go->layer;
        go_ = engine::Handle<engine::Entity>(go);
        image_ = engine::Handle<engine::RawImage>(go->AddBehaviour<engine::RawImage>());
    }
    SetAlpha(0);
    if (auto* rt = go_->transformAs<engine::RectTransform>()) {
        rt->SetAnchors(engine::Vector2(0, 0), engine::Vector2(1, 1));
        rt->SetOffsetMin(engine::Vector2(-1, -1));
        rt->SetOffsetMax(engine::Vector2(1, 1));
    }
    engine::Handle<ScreenFadeEffect> self(this);
    NewFade(0, 1)
        ->OnComplete([self, onComplete = std::move(onComplete)] {
            // The base phase runs under full black, so the 3D book is hidden unseen. If the effect
            // is gone, the completion is still called.
            if (self) self->BaseEffect::PreProcess(onComplete);
            else Complete(onComplete);
        })
        ->Start();
}

void ScreenFadeEffect::PostProcess(Callback onComplete) {
    Tween::Stop(this, Tag);
    engine::Handle<ScreenFadeEffect> self(this);
    NewFade(1, 0)
        ->OnFinal([self] {
            if (self) self->DropOverlay();
        })
        ->Start();
    // The switch completes while the black fades away.
    BaseEffect::PostProcess(std::move(onComplete));
}

std::shared_ptr<TweenValue> ScreenFadeEffect::NewFade(float from, float to) {
    engine::Handle<ScreenFadeEffect> self(this);
    return Tween::Value(Duration)
        ->From(from)
        ->To(to)
        ->OnUpdate([self](float value) {
            if (self) self->SetAlpha(value);
        })
        ->Target(this)
        ->Tags({Tag});
}

// Takes the black away if the effect is destroyed in the middle of a fade.
void ScreenFadeEffect::OnDestroy() { DropOverlay(); }

void ScreenFadeEffect::SetAlpha(float alpha) const {
    if (engine::RawImage* image = image_.get()) image->SetColor(engine::Color(0, 0, 0, alpha));
}

void ScreenFadeEffect::DropOverlay() {
    if (engine::Entity* go = go_.get()) engine::Object::Destroy(go);
    go_.reset();
    image_.reset();
}

}  // namespace ViziVuzuza
