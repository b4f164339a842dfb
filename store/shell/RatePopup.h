#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "store/shell/BasePopup.h"

class RateView;

namespace BookStore {

// The rating dialog: first "do you like the app?", then (wired in the screen) the ask to rate it
// in the store or to write a letter. Every step sends its analytics event; going to the store
// marks the application rated for good, and a "no" silences the asking for this version.
class RatePopup : public BasePopup {
public:
    using Params = std::map<std::string, std::string>;
    struct Hooks {
        std::function<void(const std::string&, const Params&)> sendEvent;
        std::function<int()> rateShowCount;
        std::function<void(int)> setRateShowCount;
        std::function<void(bool)> setLikeApp;  // saved at once, for this application version
        std::function<void()> hideRateButton;
        std::function<void()> goToStore;  // the rate manager's GoToStore
        std::function<void()> openContactUs;
        // The star and drop figures: "Sad" on the star, and the reset of all three.
        std::function<void(bool sad)> setStarSad;
        std::function<void()> resetFigures;
    };

    explicit RatePopup(Hooks hooks) : hooks_(std::move(hooks)) {}

    std::vector<RateView*> views;  // the first is the opening view

    // The opening view, through the popup's own gate when one is set; counts the showing.
    void Show();
    using BasePopup::Show;
    void SwitchView(RateView* view);
    void LikeApp(bool like);
    void Rate();
    void ContactUs();
    // The close control: the shown view's close event, then the figures reset.
    void Hide() override;
    using BasePopup::Hide;
    void ResetStarAnimation();
    void MakeStarSad();

    RateView* currentView() const { return currentRateView_; }

private:
    void Send(const std::string& name, const Params& params = {}) const {
        if (hooks_.sendEvent) hooks_.sendEvent(name, params);
    }

    Hooks hooks_;
    RateView* currentRateView_ = nullptr;
};

}  // namespace BookStore
