#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "foundation/tween/TweenEase.h"
#include "foundation/tween/TweenRegistry.h"
#include "foundation/tween/TweenTargetRef.h"

namespace engine {
class Transform;
}

// A tween's clock, state and callbacks (Tween::Base). States: idle (stop, not registered) ->
// waiting (a delay left: runningTime below 0) -> running -> ended (stop, still registered until
// the next frame step). Pause holds it in any state.
//
// Callback order:
//   real start   tweens stopped by the overlap rule (their onFinal, onStop), the start value
//                applied (the kind's own callback), onStart
//   each step    the value applied, onUpdate, then at an end: onReverse, or onRepeat, or
//                onComplete then onFinal
//   Stop         onFinal, then onStop (nothing when already stopped)
// Callbacks may start, stop, pause, finish or reset any tween, this one included. They run even
// when the tween's target was destroyed meanwhile (a transform kind then leaves the value alone):
// a callback that may outlive what it captures holds a handle to it, not a raw pointer.
//
// Size matters (pages run thousands of tweens): the seven callbacks, the tags and a custom ease
// live in one block allocated the first time any of them is set.
class TweenBase : public TweenRegistry::Entry, public std::enable_shared_from_this<TweenBase> {
public:
    using Callback = std::function<void()>;
    using EaseFunction = std::function<float(float)>;

    TweenBase();
    ~TweenBase() override;

    bool paused = false;     // held: the frame step skips it
    bool loop = false;
    bool pingpong = false;
    bool reverse = false;      // running backward in a ping-pong
    bool useRealTime = false;  // advance with the unscaled frame time
    float time = 0.5f;       // duration in seconds, never below 0
    float runningTime = 0.0f;  // since the start or the last turn; minus the delay left while waiting
    float percentage = 0.0f;   // progress 0..1
    float easevalue = 0.0f;    // eased progress of the last application (a value tween: its value)
    // The ease; null while a custom function (Ease(function) with a closure) is in use.
    TweenEase::Function ease = TweenEase::easeInOutQuad;
    TweenTargetRef target;
    engine::Handle<engine::Transform> transform;  // resolved from target when it has one

    // The group names (none until Tags is called).
    const std::vector<std::string>& tags() const;
    bool HasTag(std::string_view tag) const;

    // Chained setters; TweenKind gives each kind the same setters returning its own type.
    std::shared_ptr<TweenBase> Once();
    std::shared_ptr<TweenBase> Loop();
    std::shared_ptr<TweenBase> PingPong();
    std::shared_ptr<TweenBase> SetLoop(bool value);
    std::shared_ptr<TweenBase> SetPingPong(bool value);
    std::shared_ptr<TweenBase> RealTime();
    std::shared_ptr<TweenBase> Ease(EaseFunction function);  // an empty function means easeInOutQuad
    std::shared_ptr<TweenBase> Ease(TweenEaseType easeType);
    std::shared_ptr<TweenBase> Time(float seconds);
    std::shared_ptr<TweenBase> Tags(std::vector<std::string> values);
    // Stores the target and resolves its transform (kept as it was for other objects).
    std::shared_ptr<TweenBase> Target(const TweenTargetRef& value);
    std::shared_ptr<TweenBase> OnStart(Callback callback);
    std::shared_ptr<TweenBase> OnComplete(Callback callback);
    std::shared_ptr<TweenBase> OnStop(Callback callback);
    std::shared_ptr<TweenBase> OnFinal(Callback callback);
    std::shared_ptr<TweenBase> OnUpdate(Callback callback);
    std::shared_ptr<TweenBase> OnRepeat(Callback callback);
    std::shared_ptr<TweenBase> OnReverse(Callback callback);

    // Registers the tween with the driver (once, however often it is started) and starts it: with
    // no delay left the real start runs at once, and a tween of time 0 also completes inside Start.
    // Clears neither paused nor runningTime.
    std::shared_ptr<TweenBase> Start();
    std::shared_ptr<TweenBase> Start(const TweenTargetRef& value);
    std::shared_ptr<TweenBase> Start(const TweenTargetRef& value, float delay);
    std::shared_ptr<TweenBase> Start(float delay);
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

    // Hooks of the kinds.
    virtual void Init() {}    // read the start state at the real start
    virtual void Apply() {}   // apply easevalue
    virtual void Cancel() {}  // called by Stop
    virtual void Updateable();  // join the registry
    virtual void Update();      // one frame step

protected:
    enum class Event : uint8_t { Start, Complete, Stop, Final, Update, Repeat, Reverse, Count };

    float FrameTime() const { return useRealTime ? TweenRegistry::realDeltaTime : TweenRegistry::deltaTime; }
    float EaseAt(float progress) const;
    void RealStart();
    // Called at the real start, after Init: lets a kind stop tweens it overrides.
    virtual void StopOverlapping() {}
    // Called when the transform was set or resolved anew.
    virtual void TransformChanged() {}
    // The kind's name in log lines ("TweenMove").
    virtual const char* KindName() const { return "Tween"; }
    // Logs "target is null on <kind>" and stops, with onFinal and onStop: the start state cannot
    // be read without a transform.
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

    // Runs one of the seven callbacks, when set.
    void Fire(Event event);
    // Calls a callback of this tween. A callback replaced or reset while running (a tween reused
    // from its own callback) is kept alive until the outermost callback returns.
    template <class Fn, class... Args>
    void Call(const Fn& callback, Args&&... args) {
        if (!callback) return;
        ++callbackDepth_;
        struct Leave {
            TweenBase& tween;
            ~Leave() {
                if (--tween.callbackDepth_ == 0) tween.DropRetired();
            }
        } leave{*this};
        callback(std::forward<Args>(args)...);
    }
    template <class Fn>
    void Replace(Fn& slot, Fn value) {
        if (callbackDepth_ > 0 && slot) Retire(std::make_shared<Fn>(std::move(slot)));
        slot = std::move(value);
    }
    std::shared_ptr<TweenBase> Self() { return weak_from_this().lock(); }

    // TweenRegistry::Entry
    void Step() override { Update(); }
    void Abort() override {
        if (!stop) EndRun();
    }

private:
    struct Extras;
    Extras& extras();
    std::shared_ptr<TweenBase> SetCallback(Event event, Callback callback);
    void Retire(std::shared_ptr<void> old);
    void DropRetired();

    uint32_t run_ = 0;
    int callbackDepth_ = 0;
    std::unique_ptr<Extras> extras_;
};
