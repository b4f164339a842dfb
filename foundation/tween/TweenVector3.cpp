/*
 * Records start and end values per axis, completes them from the transform's current value in Init
 * and blends them in Apply. The per-axis flags tie the parts together: a setter raises them, Init
 * fills only axes whose flag is down, and Apply and CheckStop work from the axes that have either
 * flag. The registry files each tween under its transform's instance id, and StopOverlapping uses
 * that index to find rivals, so the entry has to follow each change of transform.
 */
#include "foundation/tween/TweenVector3.h"

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace {

// The cast is unchecked; it holds because the callers pass their own Self(), which is a
// TweenVector3.
std::shared_ptr<TweenVector3> AsVector3(const std::shared_ptr<TweenBase>& self) {
    return std::static_pointer_cast<TweenVector3>(self);
}

}  // namespace

std::shared_ptr<TweenVector3> TweenVector3::FromX(float x) {
    start.x = x;
    startx = true;
    return AsVector3(Self());
}

std::shared_ptr<TweenVector3> TweenVector3::FromY(float y) {
    start.y = y;
    starty = true;
    return AsVector3(Self());
}

std::shared_ptr<TweenVector3> TweenVector3::FromZ(float z) {
    start.z = z;
    startz = true;
    return AsVector3(Self());
}

// Leaves z unflagged, so From(1, 2) by itself does not make the tween drive z.
std::shared_ptr<TweenVector3> TweenVector3::From(float x, float y) {
    FromX(x);
    return FromY(y);
}

std::shared_ptr<TweenVector3> TweenVector3::From(float x, float y, float z) {
    FromX(x);
    FromY(y);
    return FromZ(z);
}

std::shared_ptr<TweenVector3> TweenVector3::From(const engine::Vector3& value) {
    return From(value.x, value.y, value.z);
}

std::shared_ptr<TweenVector3> TweenVector3::From(const TweenTargetRef& component) {
    startTransform = component;
    return AsVector3(Self());
}

std::shared_ptr<TweenVector3> TweenVector3::ToX(float x) {
    end.x = x;
    endx = true;
    return AsVector3(Self());
}

std::shared_ptr<TweenVector3> TweenVector3::ToY(float y) {
    end.y = y;
    endy = true;
    return AsVector3(Self());
}

std::shared_ptr<TweenVector3> TweenVector3::ToZ(float z) {
    end.z = z;
    endz = true;
    return AsVector3(Self());
}

std::shared_ptr<TweenVector3> TweenVector3::To(float x, float y) {
    ToX(x);
    return ToY(y);
}

std::shared_ptr<TweenVector3> TweenVector3::To(float x, float y, float z) {
    ToX(x);
    ToY(y);
    return ToZ(z);
}

std::shared_ptr<TweenVector3> TweenVector3::To(const engine::Vector3& value) {
    return To(value.x, value.y, value.z);
}

std::shared_ptr<TweenVector3> TweenVector3::To(const TweenTargetRef& component) {
    endTransform = component;
    return AsVector3(Self());
}

std::shared_ptr<TweenVector3> TweenVector3::Local() { return SetLocal(true); }

std::shared_ptr<TweenVector3> TweenVector3::Global() { return SetLocal(false); }

std::shared_ptr<TweenVector3> TweenVector3::SetLocal(bool value) {
    isLocal = value;
    return AsVector3(Self());
}

std::shared_ptr<TweenVector3> TweenVector3::Anchored() {
    isAnchored = true;
    return AsVector3(Self());
}

std::shared_ptr<TweenVector3> TweenVector3::OnUpdate(Vector3Callback callback) {
    Replace(onUpdateVector3, std::move(callback));
    return AsVector3(Self());
}

// An axis counts as driven with just one end given: FromX on one tween and ToX on the other
// collide, while ToX and ToY do not.
bool TweenVector3::CheckStop(const TweenVector3& other) const {
    return (drivesX() && other.drivesX()) || (drivesY() && other.drivesY()) || (drivesZ() && other.drivesZ());
}

// With only ToX(5) set and current (1, 2, 3), start becomes (1, 2, 3) and end (5, 2, 3).
void TweenVector3::Init(const engine::Vector3& current) {
    if (!startx) start.x = current.x;
    if (!starty) start.y = current.y;
    if (!startz) start.z = current.z;
    if (!endx) end.x = current.x;
    if (!endy) end.y = current.y;
    if (!endz) end.z = current.z;
    valueVector3 = start;
}

engine::Vector3 TweenVector3::Apply(const engine::Vector3& current) {
    // Beginning from current lets an x tween and a y tween share a transform: each passes on the
    // axis it does not drive.
    engine::Vector3 value = current;
    if (drivesX()) value.x = start.x + (end.x - start.x) * easevalue;
    if (drivesY()) value.y = start.y + (end.y - start.y) * easevalue;
    if (drivesZ()) value.z = start.z + (end.z - start.z) * easevalue;
    valueVector3 = value;
    Call(onUpdateVector3, value);
    return value;
}

void TweenVector3::Reset() {
    TweenBase::Reset();
    startTransform = nullptr;
    endTransform = nullptr;
    // Lowering the flags is enough to retire old start and end numbers, since Init overwrites each
    // unflagged axis.
    startx = starty = startz = false;
    endx = endy = endz = false;
    isLocal = true;
    valueVector3 = engine::Vector3();
    Replace(onUpdateVector3, Vector3Callback());
}

void TweenVector3::Updateable() {
    TweenBase::Updateable();
    Reindex();
}

void TweenVector3::TransformChanged() {
    // An unregistered tween is not filed here; Updateable files it.
    if (registered()) Reindex();
}

void TweenVector3::Reindex() {
    engine::Transform* own = transform.get();
    // Id 0 stands for having no live transform.
    TweenRegistry::Index(*this, own ? own->GetInstanceID() : 0);
}

void TweenVector3::StopOverlapping() {
    engine::Transform* own = transform.get();
    if (!target || !own) return;
    // Collected first, stopped afterwards: their callbacks may start and stop tweens of this
    // transform. Usually there is one at most.
    std::shared_ptr<TweenBase> first;
    std::vector<std::shared_ptr<TweenBase>> more;
    TweenRegistry::ForEachIndexed(own->GetInstanceID(), [&](TweenRegistry::Entry& entry) {
        // Only vector kinds are indexed.
        auto& other = static_cast<TweenVector3&>(entry);
        // The typeid test demands exactly the same kind, so a derived kind does not stop its base
        // kind, and paused tweens are left running.
        if (&other == this || other.paused || typeid(other) != typeid(*this)) return;
        if (other.transform.get() != own || !CheckStop(other)) return;
        // The shared pointer keeps the other tween alive until its Stop returns, even if a
        // callback drops the last outside reference.
        std::shared_ptr<TweenBase> held = other.weak_from_this().lock();
        if (!held) return;
        // A single match stays out of the vector, which then needs no allocation.
        if (!first)
            first = std::move(held);
        else
            more.push_back(std::move(held));
    });
    if (!first) return;
    if (!more.empty()) {
        // In registry order, as a walk of the registry would meet them.
        more.push_back(std::move(first));
        // The first match was appended last, so sorting is what restores the order.
        std::sort(more.begin(), more.end(), [](const auto& a, const auto& b) {
            return a->registrationOrder() < b->registrationOrder();
        });
        for (const auto& other : more) other->Stop();
        return;
    }
    first->Stop();
}

void TweenVector3::LogTargetLost() {
    if (targetLost_) return;
    // Set before logging, so a transform that stays gone yields one message and not one per Apply.
    targetLost_ = true;
    engine::Log::Error(std::string("target is null on ") + KindName());
}

engine::Transform* TweenVector3::InitTransform() {
    if (engine::Transform* t = transform.get()) return t;
    FailTarget();
    return nullptr;
}

engine::Transform* TweenVector3::ApplyTransform() {
    if (engine::Transform* t = transform.get()) return t;
    LogTargetLost();
    return nullptr;
}
