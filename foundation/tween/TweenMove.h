#pragma once

#include <memory>

#include "engine/math/Vector3.h"
#include "foundation/tween/TweenVector3.h"

namespace engine {
class RectTransform;
class Transform;
}

// Moves a transform's local position (the default), world position (Global) or, after Anchored,
// a UI rectangle's anchored position (x and y).
class TweenMove : public TweenVector3Kind<TweenMove> {
public:
    bool snap = false;  // round each applied component to a whole number, halves to even
    engine::RectTransform* rectTransform = nullptr;  // the rectangle when anchored, found at Init

    std::shared_ptr<TweenMove> Snap() { return SetSnap(true); }
    std::shared_ptr<TweenMove> SetSnap(bool value);

    void Init() override;
    void Apply() override;

protected:
    const char* KindName() const override { return "TweenMove"; }

private:
    static engine::Vector3 ReadFrom(engine::Transform& transform, bool local);
    // The transform as a UI rectangle (cached in rectTransform), or null when it is not one.
    engine::RectTransform* Rect(engine::Transform& t);
    // The current value in the tween's space; false when an anchored move has no rectangle.
    bool Read(engine::Transform& t, engine::Vector3& current);
};
