#include "engine/core/Transform.h"
#include "foundation/tween/Tween.h"

void Tween::TweenScale::Init() {
    engine::Transform* t = LiveTransform();
    if (!t) return;
    TweenVector3::Init(t->localScale());
    if (engine::Transform* from = startTransform.ResolveTransform()) start = from->localScale();
    if (engine::Transform* to = endTransform.ResolveTransform()) end = to->localScale();
    valueVector3 = start;
}

void Tween::TweenScale::Apply() {
    engine::Transform* t = LiveTransform();
    if (!t) return;
    engine::Vector3 value = TweenVector3::Apply(t->localScale());
    if ((t = transform.get())) t->SetLocalScale(value);
}
