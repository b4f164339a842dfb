#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "store/shell/AnimateDotsCommand.h"

// A busy indicator whose way of moving is one of three commands, chosen by animationType. Each
// time it is enabled it stops the tween it started before and runs the chosen command, so however
// often it is switched on and off at most one dots tween runs.
class DotsAnimator : public engine::Behaviour {
public:
    enum class AnimationType { Scale = 0, Rotate = 1, Alpha = 2 };

    DotsAnimations::Dots dots;
    float animationTime = 1.0f;
    float minAlpha = 0.25f;
    float maxAplha = 0.75f;
    AnimationType animationType = AnimationType::Scale;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool running() const { return _animationTween->running(); }

private:
    // Built the first time the animator comes alive, so dots given after it was added count.
    void BuildCommands();

    std::shared_ptr<DotsAnimations::TweenSlot> _animationTween = std::make_shared<DotsAnimations::TweenSlot>();
    std::unique_ptr<DotsAnimations::AnimateDotsCommand> _rotateDots;
    std::unique_ptr<DotsAnimations::AnimateDotsCommand> _scaleDots;
    std::unique_ptr<DotsAnimations::AnimateDotsCommand> _fadeDots;
};
