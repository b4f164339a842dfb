#include <cmath>

#include "engine/core/Transform.h"
#include "foundation/tween/Tween.h"

std::shared_ptr<Tween::TweenMove> Tween::TweenMove::SetSnap(bool value) {
    snap = value;
    return Chain(Self());
}

engine::Vector3 Tween::TweenMove::ReadFrom(engine::Transform& transform, bool local) {
    return local ? transform.localPosition() : transform.position();
}

void Tween::TweenMove::Init() {
    engine::Transform* t = LiveTransform();
    if (!t) return;
    if (isAnchored) {
        // UI rectangles are not available to tweens yet.
        FailTarget();
        return;
    }
    TweenVector3::Init(ReadFrom(*t, isLocal));
    // A start or end transform stands for all three axes, whatever the flags say.
    if (engine::Transform* from = startTransform.ResolveTransform()) start = ReadFrom(*from, isLocal);
    if (engine::Transform* to = endTransform.ResolveTransform()) end = ReadFrom(*to, isLocal);
    valueVector3 = start;
}

void Tween::TweenMove::Apply() {
    engine::Transform* t = LiveTransform();
    if (!t) return;
    if (isAnchored) {
        FailTarget();
        return;
    }
    engine::Vector3 value = TweenVector3::Apply(ReadFrom(*t, isLocal));
    if (snap) value = {std::nearbyint(value.x), std::nearbyint(value.y), std::nearbyint(value.z)};
    // The vector callback may have destroyed the transform.
    t = transform.get();
    if (!t) return;
    if (isLocal)
        t->SetLocalPosition(value);
    else
        t->SetPosition(value);
}
