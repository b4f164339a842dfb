#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "foundation/tween/TweenBase.h"
#include "foundation/tween/TweenDelay.h"
#include "foundation/tween/TweenDriver.h"
#include "foundation/tween/TweenEase.h"
#include "foundation/tween/TweenKind.h"
#include "foundation/tween/TweenMove.h"
#include "foundation/tween/TweenRegistry.h"
#include "foundation/tween/TweenRotate.h"
#include "foundation/tween/TweenScale.h"
#include "foundation/tween/TweenTargetRef.h"
#include "foundation/tween/TweenValue.h"
#include "foundation/tween/TweenVector3.h"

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
// Tween gathers the factories and the operations on groups of tweens, and names the parts under
// one roof (Tween::Base, Tween::TweenMove, ...). The parts stand on their own, bottom up:
// TweenTargetRef and TweenEase; TweenRegistry (the stepped array; knows its entries only as
// TweenRegistry::Entry); TweenBase and the kinds; TweenDriver (the behaviour on the root entity
// "Tween" that steps the registry once a frame). Everything here is main-thread only.
class Tween {
public:
    using TargetRef = TweenTargetRef;
    using EaseType = TweenEaseType;
    using Ease = TweenEase;
    using Base = TweenBase;
    template <class Self, class Parent>
    using Kind = TweenKind<Self, Parent>;
    using TweenValue = ::TweenValue;
    using TweenVector3 = ::TweenVector3;
    template <class Self>
    using Vector3Kind = TweenVector3Kind<Self>;
    using TweenMove = ::TweenMove;
    using TweenRotate = ::TweenRotate;
    using TweenScale = ::TweenScale;
    using TweenDelay = ::TweenDelay;
    using EaseFunction = TweenBase::EaseFunction;

    // The driver behaviour, once created (null again after an engine reset).
    static TweenDriver* instance() { return TweenDriver::instance(); }
    static bool initialized() { return TweenDriver::initialized(); }
    // Frame times of the current (or last) frame step; realDeltaTime is at most 0.1 s.
    static inline float& deltaTime = TweenRegistry::deltaTime;
    static inline float& realDeltaTime = TweenRegistry::realDeltaTime;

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
    static const std::vector<std::shared_ptr<TweenRegistry::Entry>>& GetTweens(int& count) {
        return TweenRegistry::Slots(count);
    }
    // A new function object for an ease number; numbers outside 0..32 give easeInOutQuad.
    static EaseFunction GetEaseFunction(EaseType easeType);

    // One frame step of every registered tween with these frame times. The driver calls it from its
    // Update with the engine's times; tests may call it directly with a stepped clock.
    static void Step(float deltaTime, float unscaledDeltaTime) { TweenRegistry::Step(deltaTime, unscaledDeltaTime); }
    // Drops every registered tween without calling back (the engine's reset calls it).
    static void Clear() { TweenRegistry::Clear(); }

private:
    template <class F>
    static void ForEachRegistered(F&& f);
};

// Walks the entries registered when called, holding each while it is called back, so callbacks
// may start, stop or finish tweens (entries started meanwhile are not visited).
template <class F>
void Tween::ForEachRegistered(F&& f) {
    int count = 0;
    const auto& slots = TweenRegistry::Slots(count);
    for (int i = 0; i < count && i < static_cast<int>(slots.size()); ++i) {
        // Every entry of the registry is a tween.
        std::shared_ptr<Base> tween = std::static_pointer_cast<Base>(slots[static_cast<size_t>(i)]);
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
