#pragma once

// Part of Tween.h; include that header.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {
class Transform;
}

// A tween's clock, state and callbacks. States: idle (stop, not registered) -> waiting (a delay
// left: runningTime below 0) -> running -> ended (stop, still registered until the next frame
// step). Pause holds it in any state.
//
// Callback order:
//   real start   tweens stopped by the overlap rule (their onFinal, onStop), the start value
//                applied (the kind's own callback), onStart
//   each step    the value applied, onUpdate, then at an end: onReverse, or onRepeat, or
//                onComplete then onFinal
//   Stop         onFinal, then onStop (nothing when already stopped)
// Callbacks may start, stop, pause, finish or reset any tween, this one included.
class Tween::Base : public std::enable_shared_from_this<Tween::Base> {
public:
    using Callback = std::function<void()>;

    Base();
    virtual ~Base();
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    bool stop = true;        // not running: never started, ended or stopped
    bool paused = false;     // held: the frame step skips it
    std::vector<std::string> tags;
    float time = 0.5f;       // duration in seconds, never below 0
    float runningTime = 0.0f;  // since the start or the last turn; minus the delay left while waiting
    float percentage = 0.0f;   // progress 0..1
    float easevalue = 0.0f;    // eased progress of the last application (a value tween: its value)
    bool loop = false;
    bool pingpong = false;
    TargetRef target;
    engine::Handle<engine::Transform> transform;  // resolved from target when it has one
    EaseFunction ease;
    bool reverse = false;      // running backward in a ping-pong
    bool useRealTime = false;  // advance with the unscaled frame time
    Callback onStart, onComplete, onStop, onFinal, onUpdate, onRepeat, onReverse;

    // Chained setters; Kind<> gives each kind the same setters returning its own type.
    std::shared_ptr<Base> Once();
    std::shared_ptr<Base> Loop();
    std::shared_ptr<Base> PingPong();
    std::shared_ptr<Base> SetLoop(bool value);
    std::shared_ptr<Base> SetPingPong(bool value);
    std::shared_ptr<Base> RealTime();
    std::shared_ptr<Base> Ease(EaseFunction function);  // an empty function means easeInOutQuad
    std::shared_ptr<Base> Ease(EaseType easeType);
    std::shared_ptr<Base> Time(float seconds);
    std::shared_ptr<Base> Tags(std::vector<std::string> values);
    // Stores the target and resolves its transform (kept as it was for other objects).
    std::shared_ptr<Base> Target(const TargetRef& value);
    std::shared_ptr<Base> OnStart(Callback callback);
    std::shared_ptr<Base> OnComplete(Callback callback);
    std::shared_ptr<Base> OnStop(Callback callback);
    std::shared_ptr<Base> OnFinal(Callback callback);
    std::shared_ptr<Base> OnUpdate(Callback callback);
    std::shared_ptr<Base> OnRepeat(Callback callback);
    std::shared_ptr<Base> OnReverse(Callback callback);

    // Registers the tween with the driver (once, however often it is started) and starts it: with
    // no delay left the real start runs at once, and a tween of time 0 also completes inside Start.
    // Clears neither paused nor runningTime. A target that was destroyed refuses the start.
    std::shared_ptr<Base> Start();
    std::shared_ptr<Base> Start(const TargetRef& value);
    std::shared_ptr<Base> Start(const TargetRef& value, float delay);
    std::shared_ptr<Base> Start(float delay);
    void Stop();
    void Pause() { paused = true; }
    void Unpause() { paused = false; }
    // Jumps to the end of the current direction, steps once (completing a plain tween, repeating or
    // turning a looping one) and stops. A paused tween is only stopped.
    void Finish();
    // Applies the eased value at progress (clamped to 0..1) at once and calls onUpdate; neither
    // starts, registers, stops nor initialises the tween.
    void SetProgress(float progress);
    // Back to the defaults; paused, target and transform stay.
    virtual void Reset();

    bool registered() const { return registered_; }

    // Hooks of the kinds.
    virtual void Init() {}    // read the start state at the real start
    virtual void Apply() {}   // apply easevalue
    virtual void Cancel() {}  // called by Stop
    virtual void Updateable();  // join the registry
    virtual void Update();      // one frame step

protected:
    float FrameTime() const { return useRealTime ? Tween::realDeltaTime : Tween::deltaTime; }
    void RealStart();
    // Called at the real start, after Init: lets a kind stop tweens it overrides.
    virtual void StopOverlapping() {}
    // The kind's name in log lines ("TweenMove").
    virtual const char* KindName() const { return "Tween"; }
    // Logs "target is null on <kind>" and stops. A destroyed target's callbacks are dropped unrun:
    // they belong to what was destroyed.
    void FailTarget();
    // Resolves transform from target when it is missing or gone.
    void ResolveTransform();
    // Changes whenever the tween starts, stops or ends; a step compares it around each callback
    // and ends early when a callback stopped or restarted this tween.
    uint32_t run() const { return run_; }
    void EndRun() {
        stop = true;
        ++run_;
    }

    // Calls a callback of this tween. A callback replaced or reset while running (a tween reused
    // from its own callback) is kept alive until the outermost callback returns.
    template <class Fn, class... Args>
    void Call(const Fn& callback, Args&&... args) {
        if (!callback) return;
        ++callbackDepth_;
        struct Leave {
            Base& tween;
            ~Leave() {
                if (--tween.callbackDepth_ == 0 && !tween.retired_.empty()) tween.retired_.clear();
            }
        } leave{*this};
        callback(std::forward<Args>(args)...);
    }
    template <class Fn>
    void Replace(Fn& slot, Fn value) {
        if (callbackDepth_ > 0 && slot) retired_.push_back(std::make_shared<Fn>(std::move(slot)));
        slot = std::move(value);
    }
    std::shared_ptr<Base> Self() { return weak_from_this().lock(); }

private:
    friend class Tween;
    bool registered_ = false;
    uint32_t run_ = 0;
    int callbackDepth_ = 0;
    std::vector<std::shared_ptr<void>> retired_;
};
