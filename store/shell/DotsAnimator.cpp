/*
 * Starts the movement picked by animationType and stops it on disable or destroy. The three
 * commands share one tween slot, so stopping that slot stops whichever of them ran.
 */
#include "store/shell/DotsAnimator.h"

#include "store/shell/FadeDots.h"
#include "store/shell/RotateDots.h"
#include "store/shell/ScaleDots.h"

using namespace DotsAnimations;

void DotsAnimator::BuildCommands() {
    // _scaleDots stands for all three, which are built together; later enables reuse the commands
    // as first built.
    if (_scaleDots) return;
    _rotateDots = std::make_unique<RotateDots>(_animationTween, dots, animationTime);
    _scaleDots = std::make_unique<ScaleDots>(_animationTween, dots, animationTime, minAlpha, maxAplha);
    _fadeDots = std::make_unique<FadeDots>(_animationTween, dots, animationTime, minAlpha, maxAplha);
}

void DotsAnimator::OnEnable() {
    BuildCommands();
    _animationTween->Stop();
    switch (animationType) {
        case AnimationType::Rotate: _rotateDots->Execute(); break;
        case AnimationType::Scale: _scaleDots->Execute(); break;
        case AnimationType::Alpha: _fadeDots->Execute(); break;
    }
}

void DotsAnimator::OnDisable() { _animationTween->Stop(); }
void DotsAnimator::OnDestroy() { _animationTween->Stop(); }
