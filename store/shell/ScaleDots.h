#pragma once

#include "store/shell/AnimateDotsCommand.h"

namespace DotsAnimations {

// The dots' opacity wave with their size (0.5 to 1.25) following it.
class ScaleDots : public AnimateDotsCommand {
public:
    ScaleDots(std::shared_ptr<TweenSlot> animationTween, Dots dots, float animationTime, float minAlpha, float maxAlpha)
        : AnimateDotsCommand(std::move(animationTween), std::move(dots), animationTime), _minAlpha(minAlpha), _maxAplha(maxAlpha) {}
    void Animate() override;

    float _minAlpha;
    float _maxAplha;

protected:
    bool scale_ = true;
};

}  // namespace DotsAnimations
