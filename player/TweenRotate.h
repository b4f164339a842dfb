#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "foundation/tween/Tween.h"

namespace ViziVuzuza {

class BaseBehaviour;

// Turns a book object through its record-convention rotation (BaseBehaviour::localRotation, in
// degrees) rather than through the engine transform's own Euler angles, so what a book wrote as
// (0, 0, 350) stays that value instead of coming back as the engine's equivalent. Each axis turns
// the short way unless DisableAngleFixing (only 360 is ever subtracted: the fix takes angles in
// 0..360). Transform actions and the reveal of 3D scenes use it.
class TweenRotate : public Tween::Vector3Kind<TweenRotate> {
public:
    bool disableFixing = false;
    engine::Handle<BaseBehaviour> node;  // found when the tween begins

    // A new, not yet started tween on the object; the running time begins at minus `delay`.
    static std::shared_ptr<TweenRotate> Rotate(BaseBehaviour* target, float time, float delay);

    std::shared_ptr<TweenRotate> DisableAngleFixing();

    void Init() override;
    void Apply() override;
    void Reset() override;

protected:
    const char* KindName() const override { return "TweenRotate"; }
};

}  // namespace ViziVuzuza
