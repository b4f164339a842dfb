/*
 * Passes a refresh on to each listed button, skipping null entries.
 */
#include "store/shell/ChooseLang.h"

#include "store/shell/SetCurrentLanguage.h"

void ChooseLang::UpdateLanguagesSelection() {
    for (SetCurrentLanguage* language : languages)
        if (language) language->UpdateLanguage();
}
