/*
 * Starts the dot wave on enable; the shared tween slot lets disable and destroy stop it.
 */
#include "store/shell/Preloader.h"

#include "store/shell/ScaleDots.h"

void Preloader::OnEnable() {
    DotsAnimations::ScaleDots(animationTween_, dots, animationTime, minAlpha, maxAplha).Execute();
}

void Preloader::OnDisable() { animationTween_->Stop(); }
void Preloader::OnDestroy() { animationTween_->Stop(); }
