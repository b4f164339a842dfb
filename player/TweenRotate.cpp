/*
 * Drives a vector tween from a behaviour's local rotation and writes the interpolated value back
 * to it; Init resolves the target into node, and Apply works through that handle alone.
 */
#include "player/TweenRotate.h"

#include <algorithm>

#include "player/BaseBehaviour.h"

namespace ViziVuzuza {

std::shared_ptr<TweenRotate> TweenRotate::Rotate(BaseBehaviour* target, float time, float delay) {
    auto tween = std::make_shared<TweenRotate>();
    tween->Target(Tween::TargetRef(target));
    tween->time = std::max(time, 0.0f);
    // A delay of 0.5 starts the clock at -0.5.
    tween->runningTime = -delay;
    return tween;
}

std::shared_ptr<TweenRotate> TweenRotate::DisableAngleFixing() {
    disableFixing = true;
    return std::static_pointer_cast<TweenRotate>(shared_from_this());
}

void TweenRotate::Init() {
    node = dynamic_cast<BaseBehaviour*>(target.object());
    const BaseBehaviour* behaviour = node.get();
    TweenVector3::Init(behaviour ? behaviour->localRotation() : engine::Vector3{});
    if (disableFixing) return;
    ::TweenRotate::FixAngles(start.x, end.x);
    ::TweenRotate::FixAngles(start.y, end.y);
    ::TweenRotate::FixAngles(start.z, end.z);
    // Taken again because the fixing above can change start after the base Init has run.
    valueVector3 = start;
}

void TweenRotate::Apply() {
    BaseBehaviour* behaviour = node.get();
    if (!behaviour) {
        LogTargetLost();
        return;
    }
    behaviour->SetLocalRotation(TweenVector3::Apply(behaviour->localRotation()));
}

void TweenRotate::Reset() {
    TweenVector3::Reset();
    // Fixing is on again for the next use.
    disableFixing = false;
}

}  // namespace ViziVuzuza
