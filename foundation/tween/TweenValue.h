#pragma once

// Part of Tween.h; include that header.

#include <functional>
#include <memory>

// Reports a float from `start` to `end` (no clamping: overshooting eases overshoot). Linear by
// default. The reported value is also kept in easevalue.
class Tween::TweenValue : public Tween::Kind<Tween::TweenValue, Tween::Base> {
public:
    using FloatCallback = std::function<void(float)>;
    using Kind::OnUpdate;

    TweenValue();

    float start = 0.0f;
    float end = 1.0f;
    FloatCallback onUpdateFloat;

    std::shared_ptr<TweenValue> From(float value);
    std::shared_ptr<TweenValue> To(float value);
    std::shared_ptr<TweenValue> OnUpdate(FloatCallback callback);

    void Apply() override;
    void Reset() override;

protected:
    const char* KindName() const override { return "TweenValue"; }
};
