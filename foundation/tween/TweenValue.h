#pragma once

#include <functional>
#include <memory>

#include "foundation/tween/TweenKind.h"

// Reports a float from `start` to `end` (no clamping: overshooting eases overshoot). Linear by
// default. The reported value is also kept in easevalue.
class TweenValue : public TweenKind<TweenValue, TweenBase> {
public:
    using FloatCallback = std::function<void(float)>;
    using TweenKind::OnUpdate;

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
