/*
 * Runs the life of a single tween: Start registers it and begins the run, Update applies the
 * current progress and then advances it, and Stop, Finish or reaching an end closes the run. User
 * callbacks can restart or stop the tween in the middle of a step, so each run has a number, run_,
 * and a step gives up once that number changes. Callbacks, tags and a custom ease sit in an
 * optional block, and what is replaced there during a callback is kept until the outermost
 * callback returns.
 */
#include "foundation/tween/TweenBase.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "foundation/tween/TweenDriver.h"

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Lets tags() return a reference for a tween that has no block, without allocating one.
const std::vector<std::string>& NoTags() {
    static const std::vector<std::string> none;
    return none;
}

}  // namespace

struct TweenBase::Extras {
    std::vector<std::string> tags;
    Callback callbacks[static_cast<int>(Event::Count)];
    EaseFunction customEase;  // used while `ease` is null
    // Callbacks and eases replaced while a callback runs. Destroying them at once could free the
    // closure being executed, so DropRetired clears them when the callback depth is back at 0.
    std::vector<std::shared_ptr<void>> retired;
};

TweenBase::TweenBase() = default;

// Defined here because destroying the unique_ptr needs the complete Extras type.
TweenBase::~TweenBase() = default;

// Allocates on first use, so code that only reads tests extras_ instead of calling this.
TweenBase::Extras& TweenBase::extras() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

const std::vector<std::string>& TweenBase::tags() const { return extras_ ? extras_->tags : NoTags(); }

bool TweenBase::HasTag(std::string_view tag) const {
    if (!extras_) return false;
    for (const std::string& t : extras_->tags)
        if (t == tag) return true;
    return false;
}

float TweenBase::EaseAt(float progress) const {
    if (ease) return ease(progress);
    return extras_ && extras_->customEase ? extras_->customEase(progress) : TweenEase::easeInOutQuad(progress);
}

void TweenBase::Fire(Event event) {
    if (!extras_) return;
    // Called through a copy-free reference; Replace keeps a running callback alive.
    Call(extras_->callbacks[static_cast<int>(event)]);
}

void TweenBase::Retire(std::shared_ptr<void> old) { extras().retired.push_back(std::move(old)); }

void TweenBase::DropRetired() {
    if (extras_ && !extras_->retired.empty()) extras_->retired.clear();
}

// Clearing a callback on a tween without a block does nothing, which avoids allocating one just to
// hold empty slots.
std::shared_ptr<TweenBase> TweenBase::SetCallback(Event event, Callback callback) {
    if (callback || extras_) Replace(extras().callbacks[static_cast<int>(event)], std::move(callback));
    return Self();
}

std::shared_ptr<TweenBase> TweenBase::Once() {
    loop = false;
    pingpong = false;
    return Self();
}

std::shared_ptr<TweenBase> TweenBase::Loop() { return SetLoop(true); }

std::shared_ptr<TweenBase> TweenBase::PingPong() { return SetPingPong(true); }

std::shared_ptr<TweenBase> TweenBase::SetLoop(bool value) {
    loop = value;
    return Self();
}

std::shared_ptr<TweenBase> TweenBase::SetPingPong(bool value) {
    pingpong = value;
    return Self();
}

std::shared_ptr<TweenBase> TweenBase::RealTime() {
    useRealTime = true;
    return Self();
}

std::shared_ptr<TweenBase> TweenBase::Ease(EaseFunction function) {
    if (!function) return Ease(TweenEaseType::easeInOutQuad);
    // A plain function needs no block: it goes into the ease pointer, and any earlier closure is
    // released.
    if (auto* plain = function.target<float (*)(float)>()) {
        ease = *plain;
        if (extras_) Replace(extras_->customEase, EaseFunction());
    } else {
        // EaseAt prefers this pointer, so it must be null for the custom function to be used.
        ease = nullptr;
        Replace(extras().customEase, std::move(function));
    }
    return Self();
}

std::shared_ptr<TweenBase> TweenBase::Ease(TweenEaseType easeType) {
    ease = TweenEase::ForType(easeType);
    if (extras_) Replace(extras_->customEase, EaseFunction());
    return Self();
}

// On a running tween this rescales progress: 0.5 s into a 1 s tween, a new time of 2 brings the
// next progress to about 0.25.
std::shared_ptr<TweenBase> TweenBase::Time(float seconds) {
    time = seconds < 0.0f ? 0.0f : seconds;
    return Self();
}

// Replaces the whole list; earlier tags are not kept.
std::shared_ptr<TweenBase> TweenBase::Tags(std::vector<std::string> values) {
    if (!values.empty() || extras_) extras().tags = std::move(values);
    return Self();
}

std::shared_ptr<TweenBase> TweenBase::Target(const TweenTargetRef& value) {
    target = value;
    if (engine::Transform* t = value.ResolveTransform()) {
        transform = t;
        TransformChanged();
    }
    return Self();
}

std::shared_ptr<TweenBase> TweenBase::OnStart(Callback callback) { return SetCallback(Event::Start, std::move(callback)); }

std::shared_ptr<TweenBase> TweenBase::OnComplete(Callback callback) {
    return SetCallback(Event::Complete, std::move(callback));
}

std::shared_ptr<TweenBase> TweenBase::OnStop(Callback callback) { return SetCallback(Event::Stop, std::move(callback)); }

std::shared_ptr<TweenBase> TweenBase::OnFinal(Callback callback) { return SetCallback(Event::Final, std::move(callback)); }

std::shared_ptr<TweenBase> TweenBase::OnUpdate(Callback callback) {
    return SetCallback(Event::Update, std::move(callback));
}

std::shared_ptr<TweenBase> TweenBase::OnRepeat(Callback callback) {
    return SetCallback(Event::Repeat, std::move(callback));
}

std::shared_ptr<TweenBase> TweenBase::OnReverse(Callback callback) {
    return SetCallback(Event::Reverse, std::move(callback));
}

std::shared_ptr<TweenBase> TweenBase::Start() {
    std::shared_ptr<TweenBase> self = Self();
    // Self is null when no shared_ptr owns the tween, and the registry needs one to hold.
    if (!self) {
        engine::Log::Error(std::string("A tween must be made with std::make_shared to start: ") + KindName());
        return nullptr;
    }
    TweenDriver::Ensure();
    if (target) ResolveTransform();
    stop = false;
    // A new run number makes a step of the previous run, if one is still on the stack, end early.
    ++run_;
    if (runningTime >= 0.0f) RealStart();
    // Runs even when the real start has already ended the tween; the next frame step drops stopped
    // entries.
    Updateable();
    return self;
}

std::shared_ptr<TweenBase> TweenBase::Start(const TweenTargetRef& value) {
    Target(value);
    return Start();
}

std::shared_ptr<TweenBase> TweenBase::Start(const TweenTargetRef& value, float delay) {
    Target(value);
    runningTime = -delay;
    return Start();
}

std::shared_ptr<TweenBase> TweenBase::Start(float delay) {
    runningTime = -delay;
    return Start();
}

// Init comes first because it reads the start state, which Apply may then overwrite.
void TweenBase::RealStart() {
    const uint32_t id = run_;
    percentage = 0.0f;
    reverse = false;
    Init();
    if (run_ != id) return;  // Init found no target and stopped the tween
    StopOverlapping();
    if (run_ != id) return;
    // A zero duration applies its end value straight away, and the Update below then finds it at
    // its end.
    if (time <= 0.0f) percentage = 1.0f;
    easevalue = EaseAt(percentage);
    Apply();
    if (run_ != id) return;
    Fire(Event::Start);
    if (run_ != id) return;
    if (time <= 0.0f) Update();
}

// Progress is applied before it advances. With time 1 and frames of 0.25 s, the steps after the
// start apply 0, 0.25, 0.5, 0.75 and 1, and the fifth one ends the run.
void TweenBase::Update() {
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
    // The way back follows the same curve from the turning point. With an ease of p * p, progress
    // 0.75 gives 0.5625 going forward but 1 - 0.25 * 0.25 = 0.9375 going back.
    easevalue = reverse ? 1.0f - EaseAt(1.0f - percentage) : EaseAt(percentage);
    Apply();
    if (run_ != id) return;
    Fire(Event::Update);
    if (run_ != id) return;

    const bool atEnd = reverse ? percentage <= 0.0f : percentage >= 1.0f;
    if (!atEnd) {
        runningTime += FrameTime();
        // A zero duration has no middle: the next step is an end.
        float ratio = time > 0.0f ? runningTime / time : 1.0f;
        // With time 2 and runningTime 0.5 this is 0.25 forward and 0.75 backward. Clamping makes
        // the ends exactly 0 and 1, so a long frame cannot skip the final value.
        percentage = Clamp01(reverse ? 1.0f - ratio : ratio);
        return;
    }
    runningTime = 0.0f;
    // Ping-pong without loop goes out and back once, then completes. With loop, onRepeat comes
    // once per round trip, at the end of the way back.
    if (pingpong && !reverse) {
        reverse = true;
        Fire(Event::Reverse);
    } else if (loop) {
        reverse = false;
        percentage = 0.0f;
        Fire(Event::Repeat);
    } else {
        // Ends the run before the callbacks, so an onComplete that starts the tween again is not
        // undone.
        EndRun();
        Fire(Event::Complete);
        Fire(Event::Final);
    }
}

void TweenBase::Stop() {
    // Holds the tween alive in case a callback releases the last other reference to it.
    std::shared_ptr<TweenBase> keep = Self();
    Cancel();
    if (stop) return;
    // Marked stopped before the callbacks, so a callback that stops it again adds nothing and one
    // that starts it again is not undone.
    EndRun();
    Fire(Event::Final);
    Fire(Event::Stop);
}

void TweenBase::Finish() {
    if (stop) return;
    std::shared_ptr<TweenBase> keep = Self();
    percentage = reverse ? 0.0f : 1.0f;
    Update();
    // A plain tween that completed in Update is already stopped, so this adds no callbacks; a
    // looping one ends here with onFinal and onStop.
    Stop();
}

void TweenBase::SetProgress(float progress) {
    std::shared_ptr<TweenBase> keep = Self();
    if (target) ResolveTransform();
    const uint32_t id = run_;
    runningTime = 0.0f;
    reverse = false;
    percentage = Clamp01(progress);
    easevalue = EaseAt(percentage);
    Apply();
    if (run_ != id) return;
    Fire(Event::Update);
}

void TweenBase::Reset() {
    // Ends the run without Stop, so neither Cancel nor any callback is called.
    if (!stop) EndRun();
    runningTime = 0.0f;
    percentage = 0.0f;
    easevalue = 0.0f;
    loop = false;
    pingpong = false;
    time = 0.5f;
    ease = TweenEase::easeInOutQuad;
    reverse = false;
    useRealTime = false;
    if (extras_) {
        extras_->tags.clear();
        Replace(extras_->customEase, EaseFunction());
        // Goes through Replace so that a callback resetting its own tween survives until it
        // returns.
        for (Callback& callback : extras_->callbacks) Replace(callback, Callback());
    }
}

void TweenBase::Updateable() {
    // A second entry would step the tween twice a frame; a stopped tween that is still registered
    // reuses its entry.
    if (registered()) return;
    if (std::shared_ptr<TweenBase> self = Self()) TweenRegistry::Register(std::move(self));
}

void TweenBase::FailTarget() {
    engine::Log::Error(std::string("target is null on ") + KindName());
    // Stopping changes the run number, which is how RealStart notices the failure after Init.
    Stop();
}

void TweenBase::ResolveTransform() {
    if (transform) return;
    if (engine::Transform* t = target.ResolveTransform()) {
        transform = t;
        TransformChanged();
    }
}
