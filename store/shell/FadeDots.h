#pragma once

#include "store/shell/ScaleDots.h"

namespace DotsAnimations {

// The dots' opacity wave alone; their size stays.
class FadeDots : public ScaleDots {
public:
    FadeDots(std::shared_ptr<TweenSlot> animationTween, Dots dots, float animationTime, float minAlpha, float maxAlpha)
        : ScaleDots(std::move(animationTween), std::move(dots), animationTime, minAlpha, maxAlpha) {
        scale_ = false;
    }
};

}  // namespace DotsAnimations
