#pragma once

#include <functional>
#include <string>

// The animated rate button of the shell's overlay. Its animator has the bool "Hide" and the state
// "RateDisapear"; the drawing side fills `animator` (left empty: no animation) and follows
// `onActiveChange`.
class RateBtn {
public:
    struct Animator {
        std::function<void(const std::string& parameter, bool value)> setBool;
        std::function<void(const std::string& state)> play;
    };

    Animator animator;
    bool canShowRateButton = false;
    std::function<void()> onPress;  // the rate manager's OnRateBtnPress
    std::function<void(bool active)> onActiveChange;

    void OnPress() {
        if (onPress) onPress();
    }
    // Shown only once the rate rules allowed it (canShowRateButton).
    void Show();
    // Plays the disappearing animation when the button is up.
    void Hide();
    void DisableRateButton();
    void StartDisapiring(bool hide);

    bool active() const { return active_; }
    void SetActive(bool active);

private:
    bool active_ = false;
};
