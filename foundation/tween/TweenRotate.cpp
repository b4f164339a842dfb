/*
 * Rotates a transform by Euler angles or about a point. Init settles the start and end angles and
 * shortens the turn; Apply either eases between them or, once Around was called, bypasses them and
 * rotates by the eased angle.
 */
#include "foundation/tween/TweenRotate.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace {

engine::Vector3 ReadAngles(const engine::Transform& transform, bool local) {
    return local ? transform.localEulerAngles() : transform.eulerAngles();
}

}  // namespace

std::shared_ptr<TweenRotate> TweenRotate::DisableAngleFixing() {
    disableFixing = true;
    return Chain(Self());
}

std::shared_ptr<TweenRotate> TweenRotate::Around(const engine::Vector3& point,
                                                               const engine::Vector3& axis, float angle) {
    aroundPoint = point;
    aroundAxis = axis;
    aroundAngle = angle;
    rotateRound = true;
    return Chain(Self());
}

// Compares the turn as given with the turns after lowering either side. For 350 to 10 these are
// 340, 20 and 700, so start becomes -10; for 0 to 180 the tie at 180 changes nothing. At most one
// full turn is taken off.
void TweenRotate::FixAngles(float& start, float& end) {
    const float d0 = std::fabs(start - end);
    const float d1 = std::fabs((start - 360.0f) - end);
    const float d2 = std::fabs(start - (end - 360.0f));
    if (d1 < d0 && d1 < d2)
        start -= 360.0f;
    else if (d2 < d1 && d2 < d0)
        end -= 360.0f;
}

void TweenRotate::Init() {
    engine::Transform* t = InitTransform();
    if (!t) return;
    TweenVector3::Init(ReadAngles(*t, isLocal));
    if (engine::Transform* from = startTransform.ResolveTransform()) start = ReadAngles(*from, isLocal);
    if (engine::Transform* to = endTransform.ResolveTransform()) end = ReadAngles(*to, isLocal);
    // Must follow the reference transforms, which overwrite the angles being compared.
    if (!disableFixing) {
        FixAngles(start.x, end.x);
        FixAngles(start.y, end.y);
        FixAngles(start.z, end.z);
    }
    valueVector3 = start;
}

void TweenRotate::Apply() {
    engine::Transform* t = ApplyTransform();
    if (!t) return;
    if (rotateRound) {
        t->RotateAround(aroundPoint, aroundAxis, easevalue * aroundAngle);
        return;
    }
    engine::Vector3 value = TweenVector3::Apply(ReadAngles(*t, isLocal));
    // Fetched again because the callback run by TweenVector3::Apply may have destroyed the
    // transform.
    if (!(t = transform.get())) return;
    if (isLocal)
        t->SetLocalEulerAngles(value);
    else
        t->SetEulerAngles(value);
}

void TweenRotate::Reset() {
    TweenVector3::Reset();
    // With this cleared, the old point, axis and angle are ignored until Around sets them again.
    rotateRound = false;
    disableFixing = false;
}
