#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// A slider with a percentage beside it. The text is the whole percent reached (99% until the
// end); the slider never shows less than showMinProgress, so a bar just started is still seen.
class ProgressBar : public engine::Behaviour {
public:
    engine::Handle<engine::Slider> progressSlider;
    engine::Handle<engine::Text> progressText;
    float showMinProgress = 0.1f;
    float progress = 0.0f;

    // Runs from the current value to `to` over `time` seconds.
    void SetProgress(float to, std::function<void()> onComplete = nullptr, float time = 0.3f);
    // Shows a value at once.
    void Apply(float value);

    void OnDestroy() override;
};
