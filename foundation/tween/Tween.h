#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

// The time base of every animation: a tween runs from 0 to 1 over a duration, passes the progress
// through an ease and applies the result to a float, a transform, or nothing (a pure delay).
//
//   Tween::Value(1.0f, 0.0f)->From(10)->To(20)->OnUpdate([](float v) { ... })->Start();
//   Tween::Move(entity, 0.5f)->To(0, 2, 0)->Ease(Tween::EaseType::easeOutQuad)->Tags({"hud-panel"})->Start();
//
// Tweens are shared objects: the registry keeps a started tween until the frame step after it
// stopped, and callers may keep their own std::shared_ptr to stop, pause or restart it later.
// Create every tween, including kinds derived elsewhere, with std::make_shared (the factories do).
//
// Tween itself is the per-frame driver: one behaviour on a root entity named "Tween", created on
// the first Start, that steps every registered tween once a frame on the main thread. Everything
// here is main-thread only.
class Tween : public engine::Behaviour {
public:
    class TargetRef;
    enum class EaseType : int32_t;
    class Ease;
    class Base;
    template <class Self, class Parent>
    class Kind;
    class TweenValue;
    class TweenVector3;
    template <class Self>
    class Vector3Kind;
    class TweenMove;
    class TweenRotate;
    class TweenScale;
    class TweenDelay;

    using EaseFunction = std::function<float(float)>;

    // The driver behaviour, once created (null again after an engine reset).
    static Tween* instance();
    static bool initialized();
    // Frame times of the current (or last) frame step; realDeltaTime is at most 0.1 s.
    static inline float deltaTime = 0.0f;
    static inline float realDeltaTime = 0.0f;

    // Factories: new tweens that are not started yet; the chain ends with Start(). A time below 0
    // becomes 0; the delay is kept as a negative running time, so a negative delay is a head start.
    static std::shared_ptr<TweenValue> Value(float time, float delay = 0.0f);
    static std::shared_ptr<TweenMove> Move(const TargetRef& target, float time, float delay = 0.0f);
    static std::shared_ptr<TweenRotate> Rotate(const TargetRef& target, float time, float delay = 0.0f);
    static std::shared_ptr<TweenScale> Scale(const TargetRef& target, float time, float delay = 0.0f);
    static std::shared_ptr<TweenDelay> Delay(float time, std::function<void()> action);

    // Groups. "Running" means registered and not stopped; the same target means the very object
    // given to Target (a behaviour and its entity's transform are different keys). A null target
    // does nothing; an empty tag means "any tag" (the target-only form). Tags compare exactly.
    static void Stop(const TargetRef& target);
    static void Stop(const TargetRef& target, std::string_view tag);
    static void Stop(const std::vector<std::string>& tags);
    // Stops the running tweens of exactly the kind T with that target, except `tween`.
    template <class T>
    static void Stop(const Base* tween, const TargetRef& target);
    static void StopAll();
    static void Finish(const TargetRef& target);
    static void Finish(const TargetRef& target, std::string_view tag);
    // By target alone, stopped entries still registered are marked too (a later Start keeps the flag).
    static void Pause(const TargetRef& target);
    static void Pause(const TargetRef& target, std::string_view tag);
    static void Pause(const std::vector<std::string>& tags);
    static void Unpause(const TargetRef& target);
    static void Unpause(const TargetRef& target, std::string_view tag);
    static void Unpause(const std::vector<std::string>& tags);
    // Whether a registered tween (stopped and paused ones included, until the next frame step drops
    // them) drives the target's transform and carries the tag. False for targets without a transform.
    static bool IsRunning(const TargetRef& target, std::string_view tag = {});
    // Whether a running tween carries any of the tags.
    static bool IsRunning(const std::vector<std::string>& tags);
    // Calls back with every running tween of the target; a null target means every running tween.
    static void Iterate(const TargetRef& target, const std::function<void(const std::shared_ptr<Base>&)>& callback);
    // The registry and the number of used slots (slots may be empty while a frame step compacts).
    static const std::vector<std::shared_ptr<Base>>& GetTweens(int& count);
    // A new function object for an ease number; numbers outside 0..32 give easeInOutQuad.
    static EaseFunction GetEaseFunction(EaseType easeType);

    // One frame step of every registered tween with these frame times. The driver calls it from its
    // Update with the engine's times; tests may call it directly with a stepped clock.
    static void Step(float deltaTime, float unscaledDeltaTime);
    // Drops every registered tween without calling back (the engine's reset calls it).
    static void Clear();

    void Update() override;

private:
    friend class Base;
    static void EnsureDriver();
    static void Register(std::shared_ptr<Base> tween);
    template <class F>
    static void ForEachRegistered(F&& f);
};

#include "foundation/tween/TweenTargetRef.h"
#include "foundation/tween/TweenEase.h"
#include "foundation/tween/TweenBase.h"
#include "foundation/tween/TweenKind.h"
#include "foundation/tween/TweenValue.h"
#include "foundation/tween/TweenVector3.h"
#include "foundation/tween/TweenMove.h"
#include "foundation/tween/TweenRotate.h"
#include "foundation/tween/TweenScale.h"
#include "foundation/tween/TweenDelay.h"

// Walks the entries registered when called, holding each while it is called back, so callbacks
// may start, stop or finish tweens (entries started meanwhile are not visited).
template <class F>
void Tween::ForEachRegistered(F&& f) {
    int count = 0;
    const auto& slots = GetTweens(count);
    for (int i = 0; i < count && i < static_cast<int>(slots.size()); ++i) {
        std::shared_ptr<Base> tween = slots[static_cast<size_t>(i)];
        if (tween) f(tween);
    }
}

template <class T>
void Tween::Stop(const Base* tween, const TargetRef& target) {
    if (!target) return;
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (t.get() != tween && !t->stop && typeid(*t) == typeid(T) && t->target == target) t->Stop();
    });
}
