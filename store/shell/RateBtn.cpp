/*
 * Tracks whether the button is up and drives its animator; listeners hear only real changes.
 */
#include "store/shell/RateBtn.h"

void RateBtn::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    if (onActiveChange) onActiveChange(active);
}

void RateBtn::StartDisapiring(bool hide) {
    if (animator.setBool) animator.setBool("Hide", hide);
}

void RateBtn::Show() {
    StartDisapiring(false);
    if (canShowRateButton) SetActive(true);
}

void RateBtn::Hide() {
    if (!active_) {
        StartDisapiring(false);
        return;
    }
    // active_ stays true while the animation plays; SetActive(false) is what takes the button
    // down.
    StartDisapiring(true);
    if (animator.play) animator.play("RateDisapear");
}

void RateBtn::DisableRateButton() {
    SetActive(false);
    StartDisapiring(false);
}
