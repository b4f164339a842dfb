/*
 * Keeps a setter chain typed as the concrete tween kind: each wrapper forwards to the parent's
 * setter and passes the returned pointer through Chain, which casts it down to Self. The wrappers
 * add no state and make no new tween, so every link of a chain refers to the same object.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/tween/TweenBase.h"

// Gives a kind (Tween::Kind) the chained setters of TweenBase returning the kind itself, so a chain may set
// base and kind settings in any order: Tween::Value(1)->Ease(...)->From(0)->Start().
template <class Self, class Parent>
class TweenKind : public Parent {
public:
    using Callback = TweenBase::Callback;
    using EaseFunction = TweenBase::EaseFunction;

    // These hide the parent's setters rather than override them, so a call through a parent
    // pointer returns the parent's type and ends the typed chain.
    std::shared_ptr<Self> Once() { return Chain(Parent::Once()); }
    std::shared_ptr<Self> Loop() { return Chain(Parent::Loop()); }
    std::shared_ptr<Self> PingPong() { return Chain(Parent::PingPong()); }
    std::shared_ptr<Self> SetLoop(bool value) { return Chain(Parent::SetLoop(value)); }
    std::shared_ptr<Self> SetPingPong(bool value) { return Chain(Parent::SetPingPong(value)); }
    std::shared_ptr<Self> RealTime() { return Chain(Parent::RealTime()); }
    // Both Ease overloads must be repeated here, because declaring one name in a derived class
    // hides all the parent's overloads of it. The same goes for Start.
    std::shared_ptr<Self> Ease(EaseFunction function) { return Chain(Parent::Ease(std::move(function))); }
    std::shared_ptr<Self> Ease(TweenEaseType easeType) { return Chain(Parent::Ease(easeType)); }
    std::shared_ptr<Self> Time(float seconds) { return Chain(Parent::Time(seconds)); }
    std::shared_ptr<Self> Tags(std::vector<std::string> values) { return Chain(Parent::Tags(std::move(values))); }
    std::shared_ptr<Self> Target(const TweenTargetRef& value) { return Chain(Parent::Target(value)); }
    std::shared_ptr<Self> OnStart(Callback callback) { return Chain(Parent::OnStart(std::move(callback))); }
    std::shared_ptr<Self> OnComplete(Callback callback) { return Chain(Parent::OnComplete(std::move(callback))); }
    std::shared_ptr<Self> OnStop(Callback callback) { return Chain(Parent::OnStop(std::move(callback))); }
    std::shared_ptr<Self> OnFinal(Callback callback) { return Chain(Parent::OnFinal(std::move(callback))); }
    std::shared_ptr<Self> OnUpdate(Callback callback) { return Chain(Parent::OnUpdate(std::move(callback))); }
    std::shared_ptr<Self> OnRepeat(Callback callback) { return Chain(Parent::OnRepeat(std::move(callback))); }
    std::shared_ptr<Self> OnReverse(Callback callback) { return Chain(Parent::OnReverse(std::move(callback))); }
    std::shared_ptr<Self> Start() { return Chain(Parent::Start()); }
    std::shared_ptr<Self> Start(const TweenTargetRef& value) { return Chain(Parent::Start(value)); }
    std::shared_ptr<Self> Start(const TweenTargetRef& value, float delay) { return Chain(Parent::Start(value, delay)); }
    std::shared_ptr<Self> Start(float delay) { return Chain(Parent::Start(delay)); }

protected:
    template <class P>
    static std::shared_ptr<Self> Chain(const std::shared_ptr<P>& self) {
        // The cast is unchecked: it is valid only if the object really is a Self, so a kind must
        // name itself as Self. The result shares ownership with the argument, and null stays null.
        return std::static_pointer_cast<Self>(self);
    }
};
