/*
 * Shows one view at a time, reports each step as an event and passes the outcome to the hooks. The
 * paths that leave through Rate or ContactUs close the base popup directly, while the close
 * control goes through Hide.
 */
#include "store/shell/RatePopup.h"

#include "store/shell/RateView.h"

namespace BookStore {

void RatePopup::Show() {
    if (!views.empty()) SwitchView(views.front());
    BasePopup::Show();
    // Counts this showing too: a stored 2 is saved as 3 and sent as "3".
    const int count = (hooks_.rateShowCount ? hooks_.rateShowCount() : 0) + 1;
    if (hooks_.setRateShowCount) hooks_.setRateShowCount(count);
    Send("rate_show", {{"times", std::to_string(count)}});
}

void RatePopup::SwitchView(RateView* view) {
    // The old view hides first, so switching to the same view leaves it shown.
    if (currentRateView_) currentRateView_->Hide();
    if (view) view->Show();
    currentRateView_ = view;
}

void RatePopup::LikeApp(bool like) {
    if (hooks_.setLikeApp) hooks_.setLikeApp(like);
    if (like) {
        Send("rate_likeapp");
        return;
    }
    if (hooks_.hideRateButton) hooks_.hideRateButton();
    Send("rate_dontlikeapp");
}

void RatePopup::Rate() {
    Send("rate_rateapp");
    if (hooks_.hideRateButton) hooks_.hideRateButton();
    if (hooks_.goToStore) hooks_.goToStore();
    // Calls the base directly, so the view's close event is not sent for a parent who chose to
    // rate.
    BasePopup::Hide(nullptr);
}

void RatePopup::ContactUs() {
    Send("rate_writeletter");
    if (hooks_.openContactUs) hooks_.openContactUs();
    BasePopup::Hide(nullptr);
}

void RatePopup::Hide() {
    // Taken before the base hides, so closing a popup that is not up sends no event.
    const bool wasUp = active();
    BasePopup::Hide(nullptr);
    if (wasUp && currentRateView_ && !currentRateView_->closeEvent.empty()) Send(currentRateView_->closeEvent);
    ResetStarAnimation();
}

void RatePopup::ResetStarAnimation() {
    if (hooks_.resetFigures) hooks_.resetFigures();
    if (hooks_.setStarSad) hooks_.setStarSad(false);
}

void RatePopup::MakeStarSad() {
    if (hooks_.setStarSad) hooks_.setStarSad(true);
}

}  // namespace BookStore
