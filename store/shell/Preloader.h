#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "store/shell/AnimateDotsCommand.h"

// The loading screen's dots: while enabled they light up and swell one after another.
class Preloader : public engine::Behaviour {
public:
    DotsAnimations::Dots dots;
    float animationTime = 1.0f;
    float minAlpha = 0.0f;
    float maxAplha = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool running() const { return animationTween_->running(); }

private:
    std::shared_ptr<DotsAnimations::TweenSlot> animationTween_ = std::make_shared<DotsAnimations::TweenSlot>();
};
