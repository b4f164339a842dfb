/*
 * Compares the button's language with the current one and repaints the border and check mark on a
 * change of state.
 */
#include "store/shell/SetCurrentLanguage.h"

#include "engine/platform/Localization.h"
#include "store/UIController.h"
#include "store/shell/ForParentsPopup.h"

void SetCurrentLanguage::Start() {
    // Start paints the unselected look first, because UpdateLanguage does nothing for a button
    // that neither is nor was selected.
    if (paintBorder) paintBorder(normalColor);
    if (showCheck) showCheck(false);
    UpdateLanguage();
}

void SetCurrentLanguage::UpdateLanguage() {
    if (languageCode == engine::Localization::CurrentLanguage()) {
        isCurrnetLanguage = true;
        if (paintBorder) paintBorder(selectedColor);
        if (showCheck) showCheck(true);
    } else if (isCurrnetLanguage) {
        isCurrnetLanguage = false;
        if (paintBorder) paintBorder(normalColor);
        if (showCheck) showCheck(false);
    }
}

void SetCurrentLanguage::OnClick() {
    // The language is set before the refresh, so the buttons compare themselves with the new one.
    if (setLanguage) setLanguage(languageCode);
    if (refreshAll) refreshAll();
    // An unknown language changes nothing, yet the section still counts as changed (and reloads).
    if (forParents) forParents->ChooseLanguage(languageCode);
    UIController::PlayClickSound();
}
