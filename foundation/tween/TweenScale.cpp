/*
 * Eases a transform's local scale between two end points, which Init takes from reference
 * transforms where these resolve.
 */
#include "foundation/tween/TweenScale.h"

#include "engine/core/Transform.h"

void TweenScale::Init() {
    engine::Transform* t = InitTransform();
    if (!t) return;
    TweenVector3::Init(t->localScale());
    if (engine::Transform* from = startTransform.ResolveTransform()) start = from->localScale();
    if (engine::Transform* to = endTransform.ResolveTransform()) end = to->localScale();
    valueVector3 = start;
}

void TweenScale::Apply() {
    engine::Transform* t = ApplyTransform();
    if (!t) return;
    engine::Vector3 value = TweenVector3::Apply(t->localScale());
    // The transform is fetched again, since a callback during the base Apply may have destroyed
    // it.
    if ((t = transform.get())) t->SetLocalScale(value);
}
