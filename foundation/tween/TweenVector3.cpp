#include <typeinfo>

#include "engine/core/Transform.h"
#include "foundation/tween/Tween.h"

namespace {

std::shared_ptr<Tween::TweenVector3> AsVector3(const std::shared_ptr<Tween::Base>& self) {
    return std::static_pointer_cast<Tween::TweenVector3>(self);
}

}  // namespace

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::FromX(float x) {
    start.x = x;
    startx = true;
    return AsVector3(Self());
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::FromY(float y) {
    start.y = y;
    starty = true;
    return AsVector3(Self());
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::FromZ(float z) {
    start.z = z;
    startz = true;
    return AsVector3(Self());
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::From(float x, float y) {
    FromX(x);
    return FromY(y);
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::From(float x, float y, float z) {
    FromX(x);
    FromY(y);
    return FromZ(z);
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::From(const engine::Vector3& value) {
    return From(value.x, value.y, value.z);
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::From(const TargetRef& component) {
    startTransform = component;
    return AsVector3(Self());
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::ToX(float x) {
    end.x = x;
    endx = true;
    return AsVector3(Self());
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::ToY(float y) {
    end.y = y;
    endy = true;
    return AsVector3(Self());
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::ToZ(float z) {
    end.z = z;
    endz = true;
    return AsVector3(Self());
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::To(float x, float y) {
    ToX(x);
    return ToY(y);
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::To(float x, float y, float z) {
    ToX(x);
    ToY(y);
    return ToZ(z);
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::To(const engine::Vector3& value) {
    return To(value.x, value.y, value.z);
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::To(const TargetRef& component) {
    endTransform = component;
    return AsVector3(Self());
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::Local() { return SetLocal(true); }

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::Global() { return SetLocal(false); }

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::SetLocal(bool value) {
    isLocal = value;
    return AsVector3(Self());
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::Anchored() {
    isAnchored = true;
    return AsVector3(Self());
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::OnUpdate(Vector3Callback callback) {
    Replace(onUpdateVector3, std::move(callback));
    return AsVector3(Self());
}

bool Tween::TweenVector3::CheckStop(const TweenVector3& other) const {
    return (drivesX() && other.drivesX()) || (drivesY() && other.drivesY()) || (drivesZ() && other.drivesZ());
}

void Tween::TweenVector3::Init(const engine::Vector3& current) {
    if (!startx) start.x = current.x;
    if (!starty) start.y = current.y;
    if (!startz) start.z = current.z;
    if (!endx) end.x = current.x;
    if (!endy) end.y = current.y;
    if (!endz) end.z = current.z;
    valueVector3 = start;
}

engine::Vector3 Tween::TweenVector3::Apply(const engine::Vector3& current) {
    engine::Vector3 value = current;
    if (drivesX()) value.x = start.x + (end.x - start.x) * easevalue;
    if (drivesY()) value.y = start.y + (end.y - start.y) * easevalue;
    if (drivesZ()) value.z = start.z + (end.z - start.z) * easevalue;
    valueVector3 = value;
    Call(onUpdateVector3, value);
    return value;
}

void Tween::TweenVector3::Reset() {
    Base::Reset();
    startTransform = nullptr;
    endTransform = nullptr;
    startx = starty = startz = false;
    endx = endy = endz = false;
    isLocal = true;
    valueVector3 = engine::Vector3();
    Replace(onUpdateVector3, Vector3Callback());
}

void Tween::TweenVector3::StopOverlapping() {
    engine::Transform* own = transform.get();
    if (!target || !own) return;
    Tween::ForEachRegistered([&](const std::shared_ptr<Base>& other) {
        if (other.get() == this || other->stop || other->paused) return;
        if (typeid(*other) != typeid(*this)) return;
        auto& vector = static_cast<TweenVector3&>(*other);
        if (vector.transform.get() != own || !CheckStop(vector)) return;
        other->Stop();
    });
}

engine::Transform* Tween::TweenVector3::LiveTransform() {
    if (engine::Transform* t = transform.get()) return t;
    FailTarget();
    return nullptr;
}
