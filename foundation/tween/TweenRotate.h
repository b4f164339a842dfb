#pragma once

#include <memory>

#include "engine/math/Vector3.h"
#include "foundation/tween/TweenVector3.h"

// Turns a transform through local (the default) or world Euler angles, in degrees. At the real
// start each axis is fixed to turn the short way (350 to 10 turns through 20 degrees) unless
// DisableAngleFixing. After Around(point, axis, angle) it instead turns about a world point by
// easevalue * angle at every application, on top of the rotation it has (the turns add up).
class TweenRotate : public TweenVector3Kind<TweenRotate> {
public:
    engine::Vector3 aroundPoint;
    engine::Vector3 aroundAxis;
    float aroundAngle = 0.0f;
    bool rotateRound = false;
    bool disableFixing = false;

    std::shared_ptr<TweenRotate> DisableAngleFixing();
    std::shared_ptr<TweenRotate> Around(const engine::Vector3& point, const engine::Vector3& axis, float angle);

    void Init() override;
    void Apply() override;
    void Reset() override;

    // The short-way fix of one axis: lowers the start or the end by 360 when that shortens the turn
    // (ties and everything else stay; nothing is ever raised).
    static void FixAngles(float& start, float& end);

protected:
    const char* KindName() const override { return "TweenRotate"; }
};
