#pragma once

#include <memory>

#include "store/shell/AnimateDotsCommand.h"
#include "store/shell/misc/LoadingScreen.h"

namespace Dromet {

// The blocking screen with a row of busy dots on it; the dots move while the screen is enabled.
class ProcessingScreen : public BookStore::Misc::LoadingScreen {
public:
    enum class AnimationType { Scale = 0, Rotate = 1, Alpha = 2, none = 3 };

    DotsAnimations::Dots dots;
    AnimationType animationType = AnimationType::Scale;
    float animationTime = 1.0f;
    float minAlpha = 0.0f;
    float maxAplha = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool animating() const { return animationTween_->running(); }

private:
    std::shared_ptr<DotsAnimations::TweenSlot> animationTween_ = std::make_shared<DotsAnimations::TweenSlot>();
};

}  // namespace Dromet
