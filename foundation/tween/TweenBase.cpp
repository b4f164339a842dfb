#include <string>

#include "engine/core/Log.h"
#include "foundation/tween/Tween.h"

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

Tween::Base::Base() : ease(Tween::Ease::easeInOutQuad) {}

Tween::Base::~Base() = default;

std::shared_ptr<Tween::Base> Tween::Base::Once() {
    loop = false;
    pingpong = false;
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::Loop() { return SetLoop(true); }

std::shared_ptr<Tween::Base> Tween::Base::PingPong() { return SetPingPong(true); }

std::shared_ptr<Tween::Base> Tween::Base::SetLoop(bool value) {
    loop = value;
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::SetPingPong(bool value) {
    pingpong = value;
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::RealTime() {
    useRealTime = true;
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::Ease(EaseFunction function) {
    Replace(ease, function ? std::move(function) : EaseFunction(Tween::Ease::easeInOutQuad));
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::Ease(EaseType easeType) {
    Replace(ease, EaseFunction(Tween::Ease::ForType(easeType)));
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::Time(float seconds) {
    time = seconds < 0.0f ? 0.0f : seconds;
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::Tags(std::vector<std::string> values) {
    tags = std::move(values);
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::Target(const TargetRef& value) {
    target = value;
    if (engine::Transform* t = value.ResolveTransform()) transform = t;
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::OnStart(Callback callback) {
    Replace(onStart, std::move(callback));
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::OnComplete(Callback callback) {
    Replace(onComplete, std::move(callback));
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::OnStop(Callback callback) {
    Replace(onStop, std::move(callback));
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::OnFinal(Callback callback) {
    Replace(onFinal, std::move(callback));
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::OnUpdate(Callback callback) {
    Replace(onUpdate, std::move(callback));
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::OnRepeat(Callback callback) {
    Replace(onRepeat, std::move(callback));
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::OnReverse(Callback callback) {
    Replace(onReverse, std::move(callback));
    return Self();
}

std::shared_ptr<Tween::Base> Tween::Base::Start() {
    std::shared_ptr<Base> self = Self();
    if (!self) {
        engine::Log::Error(std::string("A tween must be made with std::make_shared to start: ") + KindName());
        return nullptr;
    }
    Tween::EnsureDriver();
    if (target) ResolveTransform();
    if (target.destroyed()) {
        // Starting a tween of something already gone would only call back into it.
        engine::Log::Error(std::string("target is null on ") + KindName());
        return self;
    }
    stop = false;
    ++run_;
    if (runningTime >= 0.0f) RealStart();
    Updateable();
    return self;
}

std::shared_ptr<Tween::Base> Tween::Base::Start(const TargetRef& value) {
    Target(value);
    return Start();
}

std::shared_ptr<Tween::Base> Tween::Base::Start(const TargetRef& value, float delay) {
    Target(value);
    runningTime = -delay;
    return Start();
}

std::shared_ptr<Tween::Base> Tween::Base::Start(float delay) {
    runningTime = -delay;
    return Start();
}

void Tween::Base::RealStart() {
    const uint32_t id = run_;
    percentage = 0.0f;
    reverse = false;
    Init();
    if (run_ != id) return;  // Init found no target and stopped the tween
    StopOverlapping();
    if (run_ != id) return;
    if (time <= 0.0f) percentage = 1.0f;
    easevalue = ease(percentage);
    Apply();
    if (run_ != id) return;
    Call(onStart);
    if (run_ != id) return;
    if (time <= 0.0f) Update();
}

void Tween::Base::Update() {
    if (paused) return;
    if (runningTime < 0.0f) {
        runningTime += FrameTime();
        if (runningTime >= 0.0f) {
            // The part of the frame beyond the delay is not counted.
            runningTime = 0.0f;
            RealStart();
        }
        return;
    }
    const uint32_t id = run_;
    easevalue = reverse ? 1.0f - ease(1.0f - percentage) : ease(percentage);
    Apply();
    if (run_ != id) return;
    Call(onUpdate);
    if (run_ != id) return;

    const bool atEnd = reverse ? percentage <= 0.0f : percentage >= 1.0f;
    if (!atEnd) {
        runningTime += FrameTime();
        // A zero duration has no middle: the next step is an end.
        float ratio = time > 0.0f ? runningTime / time : 1.0f;
        percentage = Clamp01(reverse ? 1.0f - ratio : ratio);
        return;
    }
    runningTime = 0.0f;
    if (pingpong && !reverse) {
        reverse = true;
        Call(onReverse);
    } else if (loop) {
        reverse = false;
        percentage = 0.0f;
        Call(onRepeat);
    } else {
        EndRun();
        Call(onComplete);
        Call(onFinal);
    }
}

void Tween::Base::Stop() {
    std::shared_ptr<Base> keep = Self();
    Cancel();
    if (stop) return;
    // Marked stopped before the callbacks, so a callback that stops it again adds nothing and one
    // that starts it again is not undone.
    EndRun();
    Call(onFinal);
    Call(onStop);
}

void Tween::Base::Finish() {
    if (stop) return;
    std::shared_ptr<Base> keep = Self();
    percentage = reverse ? 0.0f : 1.0f;
    Update();
    Stop();
}

void Tween::Base::SetProgress(float progress) {
    std::shared_ptr<Base> keep = Self();
    if (target) ResolveTransform();
    const uint32_t id = run_;
    runningTime = 0.0f;
    reverse = false;
    percentage = Clamp01(progress);
    easevalue = ease(percentage);
    Apply();
    if (run_ != id) return;
    Call(onUpdate);
}

void Tween::Base::Reset() {
    if (!stop) EndRun();
    tags.clear();
    runningTime = 0.0f;
    percentage = 0.0f;
    easevalue = 0.0f;
    loop = false;
    pingpong = false;
    time = 0.5f;
    Replace(ease, EaseFunction(Tween::Ease::easeInOutQuad));
    reverse = false;
    useRealTime = false;
    Replace(onStart, Callback());
    Replace(onComplete, Callback());
    Replace(onStop, Callback());
    Replace(onFinal, Callback());
    Replace(onUpdate, Callback());
    Replace(onRepeat, Callback());
    Replace(onReverse, Callback());
}

void Tween::Base::Updateable() {
    if (registered_) return;
    if (std::shared_ptr<Base> self = Self()) Tween::Register(std::move(self));
}

void Tween::Base::FailTarget() {
    engine::Log::Error(std::string("target is null on ") + KindName());
    if (target.destroyed()) {
        if (!stop) EndRun();
    } else {
        Stop();
    }
}

void Tween::Base::ResolveTransform() {
    if (transform) return;
    if (engine::Transform* t = target.ResolveTransform()) transform = t;
}
