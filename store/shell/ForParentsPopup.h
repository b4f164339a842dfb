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
    // The gate first (when set), then the section opens on its menu, not the language list.
    void Show();
    using BasePopup::Show;
    void ShowLanguages(bool active) { languagesShown = active; }
    // "forparents_writeletter", the contact mail, and the section closes.
    void ContactUs();
    void OpenPrivacyPolicy() { Open(_privacyOfPolicyLink); }
    void OpenTerms() { Open(_termOfUseLink); }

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
    bool languagesShown = false;  // the language list instead of the menu
    std::string _termOfUseLink = "https://picture-book.example/terms";
    std::string _privacyOfPolicyLink = "https://picture-book.example/privacy";
    std::function<void(const std::string&)> openLink;  // the platform opener
    std::function<void()> openMail;                     // the contact mail
    std::function<void(const std::string&)> sendEvent;

private:
    void Open(const std::string& link) {
        if (openLink) openLink(link);
    }
};

}  // namespace BookStore
