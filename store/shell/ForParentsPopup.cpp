/*
 * Closing is where a pending language takes effect, so ContactUs, which ends in Hide, applies one
 * too.
 */
#include "store/shell/ForParentsPopup.h"

#include "store/LanguageUtils.h"
#include "store/shell/LoadingScreen.h"

namespace BookStore {

void ForParentsPopup::Hide() {
    // Choosing the language already in use, or switching away and back before closing, reloads
    // nothing.
    if (isLanguageChanged && !newLanguage.empty() && newLanguage != currentLangugae) {
        if (loadingScreen) loadingScreen->Show();
        currentLangugae = newLanguage;
        if (reloadBook) reloadBook(LanguageUtils::ConvertLanguageToCode(newLanguage));
    }
    BasePopup::Hide();
    // Cleared on each close, so one choice is applied at most once.
    isLanguageChanged = false;
    newLanguage.clear();
}

void ForParentsPopup::Show() {
    BasePopup::Show();
    ShowLanguages(false);
}

void ForParentsPopup::ContactUs() {
    if (sendEvent) sendEvent("forparents_writeletter");
    if (openMail) openMail();
    Hide();
}

}  // namespace BookStore
