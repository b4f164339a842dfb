#pragma once

#include <functional>
#include <string>

#include "store/shell/BasePopup.h"

namespace Orchel {
class LoadingScreen;
}

namespace BookStore {

// The parents section (behind the gate): contact mail, the privacy and terms pages, and the UI
// language. A language chosen here applies when the section closes: the loading screen comes up
// and the book reloads in the new language (its scene change takes the screen down again).
class ForParentsPopup : public BasePopup {
public:
    using BasePopup::Hide;
    void Hide() override;

    // A language entry of the section was tapped.
    void ChooseLanguage(const std::string& language) {
        newLanguage = language;
        isLanguageChanged = true;
    }

    bool isLanguageChanged = false;
    std::string newLanguage;
    std::string currentLangugae;  // the language when the section opened or last applied
    Orchel::LoadingScreen* loadingScreen = nullptr;
    // Reloads the open book with the locale code of the new language.
    std::function<void(const std::string& localeCode)> reloadBook;
};

}  // namespace BookStore
