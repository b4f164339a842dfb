/*
 * Picks one of three dot animations by animationType when enabled. All of them run in one shared
 * tween slot, so a single Stop ends whichever is playing.
 */
#include "store/shell/ProcessingScreen.h"

#include "store/shell/FadeDots.h"
#include "store/shell/RotateDots.h"
#include "store/shell/ScaleDots.h"

namespace Dromet {

using namespace DotsAnimations;

void ProcessingScreen::OnEnable() {
    // Stopping first matters for none, which starts nothing and would otherwise leave an earlier
    // animation running.
    animationTween_->Stop();
    switch (animationType) {
        case AnimationType::Scale: ScaleDots(animationTween_, dots, animationTime, minAlpha, maxAplha).Execute(); break;
        case AnimationType::Rotate: RotateDots(animationTween_, dots, animationTime).Execute(); break;
        case AnimationType::Alpha: FadeDots(animationTween_, dots, animationTime, minAlpha, maxAplha).Execute(); break;
        case AnimationType::none: break;
    }
}

void ProcessingScreen::OnDisable() { animationTween_->Stop(); }

void ProcessingScreen::OnDestroy() {
    animationTween_->Stop();
    LoadingScreen::OnDestroy();
}

}  // namespace Dromet
