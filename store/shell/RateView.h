#pragma once

#include <functional>
#include <string>

// One page of the rate popup (the like question, the rating ask, the letter offer). Closing the
// popup while a view shows sends that view's close event.
class RateView {
public:
    std::string closeEvent;
    std::function<void(bool shown)> onShownChange;  // the drawing side shows or hides the page

    void Show() { Set(true); }
    void Hide() { Set(false); }
    bool shown() const { return shown_; }

private:
    void Set(bool shown) {
        shown_ = shown;
        if (onShownChange) onShownChange(shown);
    }
    bool shown_ = false;
};
