/*
 * Fills a one-button popup with translated texts and holds the button's callback until the popup
 * has finished hiding.
 */
#include "store/shell/AlertPopup.h"

#include <utility>

#include "engine/platform/Localization.h"

namespace BookStore {

void AlertPopup::Show(const std::string& titleTerm, const std::string& messageTerm, const std::string& buttonTerm,
                      std::function<void()> onButtonClick) {
    titleText = engine::Localization::Translate(titleTerm);
    messageText = engine::Localization::Translate(messageTerm);
    buttonText = engine::Localization::Translate(buttonTerm);
    onButtonClick_ = std::move(onButtonClick);
    Show(std::function<void()>());
}

void AlertPopup::OnButton() {
    Hide([this] {
        // Moved out and cleared before the call, so a callback that shows this popup again keeps
        // its new callback.
        auto click = std::move(onButtonClick_);
        onButtonClick_ = nullptr;
        if (click) click();
    });
}

}  // namespace BookStore
