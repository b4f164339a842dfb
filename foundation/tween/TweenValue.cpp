/*
 * Builds a float tween whose Apply turns the eased fraction into a reported value.
 */
#include "foundation/tween/TweenValue.h"

TweenValue::TweenValue() { ease = TweenEase::linear; }

std::shared_ptr<TweenValue> TweenValue::From(float value) {
    start = value;
    return Chain(Self());
}

std::shared_ptr<TweenValue> TweenValue::To(float value) {
    end = value;
    return Chain(Self());
}

std::shared_ptr<TweenValue> TweenValue::OnUpdate(FloatCallback callback) {
    Replace(onUpdateFloat, std::move(callback));
    return Chain(Self());
}

void TweenValue::Apply() {
    const float value = start + (end - start) * easevalue;
    // Overwrites the fraction just used, so easevalue must be set afresh before each Apply: with
    // 10 to 20, 0.5 gives 15.
    easevalue = value;
    Call(onUpdateFloat, value);
}

void TweenValue::Reset() {
    TweenBase::Reset();
    Replace(onUpdateFloat, FloatCallback());
    start = 0.0f;
    end = 1.0f;
}
