#pragma once

#include <functional>
#include <memory>

#include "engine/math/Vector3.h"
#include "foundation/tween/TweenKind.h"

namespace engine {
class Transform;
}

// Base of the transform kinds (and of kinds derived elsewhere): start and end vectors with a flag
// per axis saying whether that axis was given a start or an end. Axes given neither keep whatever
// value the transform has when the tween applies. Starting a tween stops every running, unpaused
// tween of exactly the same kind on the same transform that drives a common axis; the registry
// files these tweens by transform, so that costs the tweens of one transform, not all of them.
// A transform destroyed while the tween runs is logged once ("target is null on TweenMove") and
// left alone; the tween runs on and completes with its callbacks.
class TweenVector3 : public TweenBase {
public:
    using Vector3Callback = std::function<void(const engine::Vector3&)>;

    engine::Vector3 start;
    engine::Vector3 end;
    // When set, the start or end value is read from this transform at the real start.
    TweenTargetRef startTransform;
    TweenTargetRef endTransform;
    bool startx = false, starty = false, startz = false;
    bool endx = false, endy = false, endz = false;
    bool isLocal = true;
    bool isAnchored = false;  // a move drives the anchored position of a UI rectangle
    engine::Vector3 valueVector3;
    Vector3Callback onUpdateVector3;

    std::shared_ptr<TweenVector3> FromX(float x);
    std::shared_ptr<TweenVector3> FromY(float y);
    std::shared_ptr<TweenVector3> FromZ(float z);
    std::shared_ptr<TweenVector3> From(float x, float y);
    std::shared_ptr<TweenVector3> From(float x, float y, float z);
    std::shared_ptr<TweenVector3> From(const engine::Vector3& value);
    // Reads the start from that object's transform at the real start; marks no axis.
    std::shared_ptr<TweenVector3> From(const TweenTargetRef& component);
    std::shared_ptr<TweenVector3> ToX(float x);
    std::shared_ptr<TweenVector3> ToY(float y);
    std::shared_ptr<TweenVector3> ToZ(float z);
    std::shared_ptr<TweenVector3> To(float x, float y);
    std::shared_ptr<TweenVector3> To(float x, float y, float z);
    std::shared_ptr<TweenVector3> To(const engine::Vector3& value);
    std::shared_ptr<TweenVector3> To(const TweenTargetRef& component);
    std::shared_ptr<TweenVector3> Local();
    std::shared_ptr<TweenVector3> Global();
    std::shared_ptr<TweenVector3> SetLocal(bool value);
    std::shared_ptr<TweenVector3> Anchored();
    std::shared_ptr<TweenVector3> OnUpdate(Vector3Callback callback);
    using TweenBase::OnUpdate;

    // Whether this and the other tween drive a common axis.
    bool CheckStop(const TweenVector3& other) const;
    bool drivesX() const { return startx || endx; }
    bool drivesY() const { return starty || endy; }
    bool drivesZ() const { return startz || endz; }

    // Fills the axes without an explicit start or end from `current`; valueVector3 = start.
    void Init(const engine::Vector3& current);
    // The eased value: driven axes interpolated, the others from `current`; stored in valueVector3
    // and reported to onUpdateVector3.
    engine::Vector3 Apply(const engine::Vector3& current);
    using TweenBase::Init;
    using TweenBase::Apply;

    void Reset() override;
    void Updateable() override;

protected:
    void StopOverlapping() override;
    void TransformChanged() override;
    const char* KindName() const override { return "TweenVector3"; }
    // For Init: the live transform, or null after logging and stopping (FailTarget): there is no
    // start state to read.
    engine::Transform* InitTransform();
    // For Apply: the live transform, or null after logging that it is gone (once per tween); the
    // caller then leaves everything as it is.
    engine::Transform* ApplyTransform();
    // Logs "target is null on <kind>" the first time only.
    void LogTargetLost();

private:
    // Files this tween under its transform in the registry's index.
    void Reindex();
    bool targetLost_ = false;
};

// The setters of TweenVector3 returning the kind itself (Tween::Vector3Kind; see TweenKind).
template <class Self>
class TweenVector3Kind : public TweenKind<Self, TweenVector3> {
    using K = TweenKind<Self, TweenVector3>;
    using V = TweenVector3;

public:
    using K::OnUpdate;

    std::shared_ptr<Self> FromX(float x) { return K::Chain(this->V::FromX(x)); }
    std::shared_ptr<Self> FromY(float y) { return K::Chain(this->V::FromY(y)); }
    std::shared_ptr<Self> FromZ(float z) { return K::Chain(this->V::FromZ(z)); }
    std::shared_ptr<Self> From(float x, float y) { return K::Chain(this->V::From(x, y)); }
    std::shared_ptr<Self> From(float x, float y, float z) { return K::Chain(this->V::From(x, y, z)); }
    std::shared_ptr<Self> From(const engine::Vector3& value) { return K::Chain(this->V::From(value)); }
    std::shared_ptr<Self> From(const TweenTargetRef& component) { return K::Chain(this->V::From(component)); }
    std::shared_ptr<Self> ToX(float x) { return K::Chain(this->V::ToX(x)); }
    std::shared_ptr<Self> ToY(float y) { return K::Chain(this->V::ToY(y)); }
    std::shared_ptr<Self> ToZ(float z) { return K::Chain(this->V::ToZ(z)); }
    std::shared_ptr<Self> To(float x, float y) { return K::Chain(this->V::To(x, y)); }
    std::shared_ptr<Self> To(float x, float y, float z) { return K::Chain(this->V::To(x, y, z)); }
    std::shared_ptr<Self> To(const engine::Vector3& value) { return K::Chain(this->V::To(value)); }
    std::shared_ptr<Self> To(const TweenTargetRef& component) { return K::Chain(this->V::To(component)); }
    std::shared_ptr<Self> Local() { return K::Chain(this->V::Local()); }
    std::shared_ptr<Self> Global() { return K::Chain(this->V::Global()); }
    std::shared_ptr<Self> SetLocal(bool value) { return K::Chain(this->V::SetLocal(value)); }
    std::shared_ptr<Self> Anchored() { return K::Chain(this->V::Anchored()); }
    std::shared_ptr<Self> OnUpdate(typename V::Vector3Callback callback) {
        return K::Chain(this->V::OnUpdate(std::move(callback)));
    }
};
