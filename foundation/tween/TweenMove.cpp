/*
 * Moves a transform in one of three spaces, with anchored taking precedence over local and world.
 * Init settles the two end points from the transform and any reference transforms; Apply then
 * reads the current position, lets TweenVector3 work out the new one and writes it back in the
 * same space. Read and Rect keep both steps agreed on the space.
 */
#include "foundation/tween/TweenMove.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

std::shared_ptr<TweenMove> TweenMove::SetSnap(bool value) {
    snap = value;
    return Chain(Self());
}

engine::Vector3 TweenMove::ReadFrom(engine::Transform& transform, bool local) {
    return local ? transform.localPosition() : transform.position();
}

engine::RectTransform* TweenMove::Rect(engine::Transform& t) {
    // The cast is repeated only when the transform differs from the cached one. A failed cast
    // caches null, so it is tried again on the next call.
    if (static_cast<engine::Transform*>(rectTransform) != &t) rectTransform = dynamic_cast<engine::RectTransform*>(&t);
    return rectTransform;
}

bool TweenMove::Read(engine::Transform& t, engine::Vector3& current) {
    if (!isAnchored) {
        current = ReadFrom(t, isLocal);
        return true;
    }
    engine::RectTransform* rect = Rect(t);
    if (!rect) return false;
    current = engine::Vector3(rect->anchoredPosition());
    return true;
}

void TweenMove::Init() {
    engine::Transform* t = InitTransform();
    if (!t) return;
    engine::Vector3 current;
    if (!Read(*t, current)) {
        FailTarget();  // an anchored move of something that is not a UI rectangle
        return;
    }
    // Comes before the reference transforms are read, so that their values replace the start and
    // end left by it.
    TweenVector3::Init(current);
    // A start or end transform stands for all three axes, whatever the flags say.
    auto read = [this](const TweenTargetRef& ref, engine::Vector3& into) {
        // A reference that resolves to nothing, or has no rectangle in an anchored move, leaves
        // the end point as it was.
        engine::Transform* other = ref.ResolveTransform();
        if (!other) return;
        if (!isAnchored)
            into = ReadFrom(*other, isLocal);
        else if (auto* rect = dynamic_cast<engine::RectTransform*>(other))
            into = engine::Vector3(rect->anchoredPosition());
    };
    read(startTransform, start);
    read(endTransform, end);
    valueVector3 = start;
}

void TweenMove::Apply() {
    engine::Transform* t = ApplyTransform();
    if (!t) return;
    engine::Vector3 current;
    if (!Read(*t, current)) {
        LogTargetLost();  // an anchored move whose transform is no UI rectangle
        return;
    }
    engine::Vector3 value = TweenVector3::Apply(current);
    // Rounds just this local copy; under the default rounding mode 2.5 becomes 2 and 3.5 becomes
    // 4.
    if (snap) value = {std::nearbyint(value.x), std::nearbyint(value.y), std::nearbyint(value.z)};
    // The vector callback may have destroyed the transform.
    if (!(t = transform.get())) return;
    if (isAnchored) {
        if (engine::RectTransform* rect = Rect(*t)) rect->SetAnchoredPosition({value.x, value.y});
    } else if (isLocal) {
        t->SetLocalPosition(value);
    } else {
        t->SetPosition(value);
    }
}
