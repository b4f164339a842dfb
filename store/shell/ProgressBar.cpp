/*
 * Moves the slider and the percentage text together, with a tween that feeds each step to Apply.
 */
#include "store/shell/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "foundation/tween/Tween.h"

void ProgressBar::OnDestroy() { Tween::Stop(TweenTargetRef(this)); }

void ProgressBar::Apply(float value) {
    progress = value;
    // Rounds down: 0.456 gives 45.6 and reads "45%".
    if (engine::Text* text = progressText.get())
        text->SetText(std::to_string(static_cast<int>(std::floor(value * 100.0f))) + "%");
    // Only the slider is clamped: at 0.03 it shows 0.1, while progress keeps 0.03 as the next
    // start value.
    if (engine::Slider* slider = progressSlider.get()) slider->SetValue(std::max(showMinProgress, progress));
}

void ProgressBar::SetProgress(float to, std::function<void()> onComplete, float time) {
    // Ends the earlier run so two tweens never write the bar at once.
    Tween::Stop(TweenTargetRef(this));
    // Linear, so the percentage reads as the work done.
    auto tween = Tween::Value(time)->From(progress)->To(to)->OnUpdate([this](float v) { Apply(v); });
    tween->Ease(Tween::EaseType::linear)
        ->Target(TweenTargetRef(this))
        ->OnComplete([onComplete = std::move(onComplete)] {
            if (onComplete) onComplete();
        })
        ->Start();
}
