/*
 * Shows the stored user id in a label and adds a scale animation to the base class's hide. Show
 * refreshes the text first, so an id that changed while hidden is picked up.
 */
#include "store/UIUserID.h"

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "foundation/tween/Tween.h"
#include "foundation/tween/TweenValue.h"
#include "store/UserPreferences.h"

void UIUserID::Refresh() {
    if (text && BookStore::UserPreferences::instance) text->SetText(BookStore::UserPreferences::instance->UserID());
}

void UIUserID::Show(float fadeOutTime, std::function<void()> onComplete) {
    Refresh();
    BaseVelquinUIElement::Show(fadeOutTime, std::move(onComplete));
}

void UIUserID::Hide(float fadeInTime, std::function<void()> onComplete) {
    BaseVelquinUIElement::Hide(fadeInTime, std::move(onComplete));
    if (!text) return;
    engine::Handle<engine::Text> label(text);
    // A 0.3 s hide gives a 0.4 s tween; the handle covers a label destroyed before it ends.
    Tween::Value(fadeInTime + 0.1f)
        ->From(1.0f)
        ->To(1.15f)
        ->OnUpdate([label](float v) {
            if (engine::Text* t = label.get()) t->transform().SetLocalScale({v, v, 0});
        })
        ->OnComplete([label] {
            // Back to normal size, ready for the next Show.
            if (engine::Text* t = label.get()) t->transform().SetLocalScale({1, 1, 0});
        })
        ->Start();
}
