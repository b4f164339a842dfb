#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

// When to ask a parent for a rating. Each time the book's main menu is reached the rate button
// may appear, and the rate popup may open by itself under one of three rules; each rule opens it
// at most once in the life of the installation (its flag is cleared and saved at once), and at
// most one popup opens per run. Once the parent went to the store page nothing is asked again.
class RateManager {
public:
    static constexpr const char* kButtonKey = "show_rate_button";
    static constexpr const char* kFirstKey = "show_native_first_rate";
    static constexpr const char* kThirdKey = "show_native_third_rate";
    static constexpr const char* kFourthKey = "show_native_fourth_rate";

    struct Hooks {
        std::function<int()> session;     // 1 on the first start of the application
        std::function<int()> gameVisits;  // game-area entries in this run
        std::function<bool()> isRated;
        std::function<bool()> likeApp;    // false once the parent said no for this version
        std::function<bool()> internetAvailable;
        std::function<bool()> inMainMenu;
        // The user-prefs flags: absent reads as nullopt; a write is saved at once.
        std::function<std::optional<bool>(const std::string&)> readFlag;
        std::function<void(const std::string&, bool)> writeFlag;
        std::function<void()> showRateButton;
        std::function<void()> showRatePopup;
        bool android = true;
        // The rate button's press and the way to the store page.
        std::function<void(std::function<void()> onSuccess)> gate;  // the shell's parents' gate
        std::function<void()> markRated;  // "rate_us" and "is_rated" true, both saved
        std::function<std::string()> language;  // the UI language name
        std::function<void(const std::string&)> openLink;  // the platform's opener (http/https only)
        std::string rateLink;  // the application's store page; empty: nothing opens
    };

    explicit RateManager(Hooks hooks) : hooks_(std::move(hooks)) {}

    void ShowRateInAvailable();
    void ShowRatePopup();
    // The rate button: the parents' gate, then the rate popup.
    void OnRateBtnPress();
    // The parent goes to the store page: the application counts as rated from now on, and the
    // page opens with the UI language ("?lang=English").
    void GoToStore();
    // From the second start on, the first game-area entry of a run allows the button for good.
    bool canShowRateBtn();
    bool isRateBtnShownInSession() const { return rateBtnShownInSession_; }
    bool isRateShownInSession() const { return rateShownInSession_; }

private:
    bool Flag(const char* key) const;  // a rule flag, true when absent
    bool FirstRule() const;
    bool ThirdRule() const;
    bool FourthRule() const;
    int Session() const { return hooks_.session ? hooks_.session() : 1; }
    int Visits() const { return hooks_.gameVisits ? hooks_.gameVisits() : 0; }

    Hooks hooks_;
    bool rateBtnShownInSession_ = false;
    bool rateShownInSession_ = false;
};
