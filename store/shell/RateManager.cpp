/*
 * Decides on each call whether to offer the rate button and whether to open the popup. Saved flags
 * carry the decisions between runs, while two members remember what was shown in this one.
 */
#include "store/shell/RateManager.h"

#include "engine/core/Log.h"

bool RateManager::Flag(const char* key) const {
    std::optional<bool> value = hooks_.readFlag ? hooks_.readFlag(key) : std::nullopt;
    return value.value_or(true);
}

// The first rule needs a second visit in a second or later session; the third needs session 8, the
// fourth session 16 on Android.
bool RateManager::FirstRule() const { return Flag(kFirstKey) && Visits() > 1 && Session() > 1; }
bool RateManager::ThirdRule() const { return Flag(kThirdKey) && Session() > 7; }
bool RateManager::FourthRule() const { return Flag(kFourthKey) && hooks_.android && Session() > 15; }

bool RateManager::canShowRateBtn() {
    // A stored value wins, even false; the counts matter only while nothing is stored.
    std::optional<bool> stored = hooks_.readFlag ? hooks_.readFlag(kButtonKey) : std::nullopt;
    if (stored) return *stored;
    if (Session() < 2 || Visits() < 1) return false;
    if (hooks_.writeFlag) hooks_.writeFlag(kButtonKey, true);
    return true;
}

void RateManager::ShowRateInAvailable() {
    if (hooks_.isRated && hooks_.isRated()) return;
    // An unset likeApp does not block the asking, but an unset internetAvailable on the next check
    // does.
    if (hooks_.likeApp && !hooks_.likeApp()) return;
    if (!hooks_.internetAvailable || !hooks_.internetAvailable()) return;
    if (canShowRateBtn() && hooks_.inMainMenu && hooks_.inMainMenu()) {
        if (hooks_.showRateButton) hooks_.showRateButton();
        rateBtnShownInSession_ = true;
    }
    if (!rateShownInSession_ && (FirstRule() || ThirdRule() || FourthRule())) {
        engine::Log::Info("SHOW");
        ShowRatePopup();
    }
}

void RateManager::ShowRatePopup() {
    if (hooks_.showRatePopup) hooks_.showRatePopup();
    // Clears only the first rule that holds. In session 9 with two visits and both flags set, the
    // first is cleared and the third stays for a later run.
    const char* cleared = FirstRule() ? kFirstKey : ThirdRule() ? kThirdKey : FourthRule() ? kFourthKey : nullptr;
    if (cleared && hooks_.writeFlag) hooks_.writeFlag(cleared, false);
    rateShownInSession_ = true;
}

void RateManager::OnRateBtnPress() {
    if (!hooks_.gate) return;
    hooks_.gate([this] {
        if (hooks_.showRatePopup) hooks_.showRatePopup();
    });
}

void RateManager::GoToStore() {
    if (hooks_.markRated) hooks_.markRated();
    if (hooks_.rateLink.empty() || !hooks_.openLink) return;
    hooks_.openLink(hooks_.rateLink + "?lang=" + (hooks_.language ? hooks_.language() : std::string()));
}
