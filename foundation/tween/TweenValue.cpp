#include "foundation/tween/Tween.h"

Tween::TweenValue::TweenValue() { ease = Tween::Ease::linear; }

std::shared_ptr<Tween::TweenValue> Tween::TweenValue::From(float value) {
    start = value;
    return Chain(Self());
}

std::shared_ptr<Tween::TweenValue> Tween::TweenValue::To(float value) {
    end = value;
    return Chain(Self());
}

std::shared_ptr<Tween::TweenValue> Tween::TweenValue::OnUpdate(FloatCallback callback) {
    Replace(onUpdateFloat, std::move(callback));
    return Chain(Self());
}

void Tween::TweenValue::Apply() {
    const float value = start + (end - start) * easevalue;
    easevalue = value;
    Call(onUpdateFloat, value);
}

void Tween::TweenValue::Reset() {
    Base::Reset();
    Replace(onUpdateFloat, FloatCallback());
    start = 0.0f;
    end = 1.0f;
}
