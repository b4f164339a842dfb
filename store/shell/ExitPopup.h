#pragma once

#include <functional>

#include "store/shell/BasePopup.h"

namespace BookStore {

// "Leave the book?": its yes quits the application, its no closes it.
class ExitPopup : public BasePopup {
public:
    std::function<void()> quit;
    void Quit() {
        if (quit) quit();
    }
};

}  // namespace BookStore
