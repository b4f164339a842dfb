#pragma once

#include <functional>
#include <string>

#include "store/shell/BasePopup.h"

namespace BookStore {

// A message with one button. The texts are the UI language's translations of the terms given;
// the button's callback runs once, after the popup has gone.
class AlertPopup : public BasePopup {
public:
    using BasePopup::Show;
    void Show(const std::string& titleTerm, const std::string& messageTerm, const std::string& buttonTerm,
              std::function<void()> onButtonClick);
    void OnButton();

    std::string titleText;
    std::string messageText;
    std::string buttonText;

private:
    std::function<void()> onButtonClick_;
};

}  // namespace BookStore
