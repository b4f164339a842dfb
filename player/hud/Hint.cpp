/*
 * Runs the hint bubble: works out its look and size from the overlay, then moves and fades it with
 * tweens that target the hint itself. SetOptions has to come before Show, because a bubble at the
 * bottom is placed by the height computed there. Show and Hide both notify the current onHide and
 * stop the running tweens before they start a slide and a fade side by side.
 */
#include "player/hud/Hint.h"

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <utility>

#include "engine/core/Entity.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/text/Font.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/tween/Tween.h"

namespace ViziVuzuza {

engine::RectTransform* Hint::Rect() const { return entity() ? entity()->transformAs<engine::RectTransform>() : nullptr; }

engine::CanvasGroup* Hint::Group() const { return entity() ? entity()->GetBehaviour<engine::CanvasGroup>() : nullptr; }

void Hint::SetAlpha(float alpha) const {
    if (engine::CanvasGroup* group = Group()) group->SetAlpha(alpha);
}

void Hint::SetOptions(int widthPercent, int heightPercent, engine::Color32 color, const std::string& font, int fontSize,
                      bool showBorder) {
    widthPercent = std::clamp(widthPercent, 0, 100);
    heightPercent = std::clamp(heightPercent, 0, 100);
    if (engine::Text* label = text.get()) {
        label->SetColor(engine::Color(color));
        // A size of 40 becomes 90. It is also the upper limit for best fit, so text only shrinks
        // from it.
        const int size = static_cast<int>(std::lround(fontSize * 2.25));
        label->SetFontSize(size);
        label->SetResizeTextMaxSize(size);
        // An empty name keeps the label's present font. An unknown name clears it, which lets the
        // check below put in the first font.
        if (!font.empty()) {
            std::shared_ptr<engine::Font> chosen;
            for (const auto& f : fonts)
                if (f && strcasecmp(f->name().c_str(), font.c_str()) == 0) {
                    chosen = f;
                    break;
                }
            label->SetFont(chosen);
        }
        if (!label->font() && !fonts.empty()) label->SetFont(fonts.front());
    }
    if (engine::Entity* b = border.get()) b->SetActive(showBorder);

    engine::RectTransform* rect = Rect();
    const engine::RectTransform* parent = rect ? rect->parentRect() : nullptr;
    // The parent's height in its own units, the units the bubble's size is given in: through
    // world corners it would be in screen pixels on a screen canvas, which differ from canvas
    // units on every screen but the reference one.
    const float p = parent ? parent->rect().height : 0;
    // Percentages are doubled, so 50 already gives the full 16:9 width, 2730.67 units at p = 1536.
    // 0 selects the default: that same width and a fifth of the height, 307.2.
    width = p * 16 / 9 * (widthPercent == 0 ? 100 : 2.0f * widthPercent) / 100;
    height = p * (heightPercent == 0 ? 20 : 2.0f * heightPercent) / 100;
    if (rect) {
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
    }
}

void Hint::Slide(float toY) const {
    Tween::Move(const_cast<Hint*>(this), SlideTime)
        ->ToY(toY)
        ->Ease(Tween::EaseType::easeOutQuart)
        ->Anchored()
        ->Start();
}

// Returned unstarted, so that the caller can add its completion step before Start.
std::shared_ptr<TweenValue> Hint::Fade(float to, float time) const {
    engine::Handle<Hint> self(const_cast<Hint*>(this));
    const engine::CanvasGroup* group = Group();
    return Tween::Value(time)
        ->From(group ? group->alpha() : 0)
        ->To(to)
        ->Ease(Tween::EaseType::linear)
        ->OnUpdate([self](float alpha) {
            if (self) self->SetAlpha(alpha);
        })
        ->Target(const_cast<Hint*>(this));
}

void Hint::Show(Position where, const std::string& message, float time, std::function<void()> hidden) {
    // The tooltip showing before learns that its hint is replaced.
    if (auto previous = std::exchange(onHide, nullptr)) previous();
    position = where;
    if (engine::Text* label = text.get()) label->SetText(message);
    onHide = std::move(hidden);
    Tween::Stop(this);
    // A bubble that is still active keeps its alpha, though its slide begins again from the start
    // position.
    if (!entity()->activeSelf()) {
        SetAlpha(0);
        entity()->SetActive(true);
    }
    if (engine::RectTransform* rect = Rect()) {
        const bool bottom = position == Position::Bottom;
        rect->SetAnchoredPosition({0, bottom ? BottomStartY : TopStartY});
        // At the bottom the lower edge lands at -1436 whatever the height, 100 units above the end
        // of a 1536-unit overlay. A height of 307.2 gives y = -1128.8.
        Slide(bottom ? height - BottomShownBase : TopShownY);
    }
    engine::Handle<Hint> self(this);
    Fade(1, FadeInTime)
        ->OnComplete([self, time] {
            // The time counts from the end of the fade-in: 3 seconds begin the hide 3.25 seconds
            // after Show. At 0 or below the bubble stays until the next Show or Hide.
            if (!self || time <= 0) return;
            Tween::Delay(time, [self] {
                if (self) self->Hide();
            })->Target(self.get())->Start();
        })
        ->Start();
}

void Hint::Hide() {
    // Emptied before the call, so the callback runs only once even if it calls Hide itself.
    if (auto hidden = std::exchange(onHide, nullptr)) hidden();
    Tween::Stop(this);
    Slide(position == Position::Bottom ? BottomGoneY : TopGoneY);
    engine::Handle<Hint> self(this);
    // Deactivates the bubble after 0.1 s, while the 0.5 s slide is still under way. Show sets the
    // position anew, so it does not matter where the bubble was left.
    Fade(0, FadeOutTime)
        ->OnComplete([self] {
            if (self && self->entity()) self->entity()->SetActive(false);
        })
        ->Start();
}

void Hint::Preview(Position where) {
    engine::Handle<Hint> self(this);
    Tween::Delay(1, [self, where] {
        if (!self) return;
        self->SetOptions(50, 20, engine::Color32(0, 0, 255, 255), {}, 40, true);
        self->Show(where, "Text", 30, nullptr);
    })->Start();
}

void Hint::ShowTop() { Preview(Position::Top); }

void Hint::ShowBottom() { Preview(Position::Bottom); }

void Hint::HideHint() {
    engine::Handle<Hint> self(this);
    Tween::Delay(1, [self] {
        if (self) self->Hide();
    })->Start();
}

}  // namespace ViziVuzuza
