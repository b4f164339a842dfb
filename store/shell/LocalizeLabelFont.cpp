/*
 * Sets a label's font and size on each enable and each localization event.
 */
#include "store/shell/LocalizeLabelFont.h"

#include "engine/ui/Text.h"
#include "engine/platform/Localization.h"
#include "store/LanguageUtils.h"

void LocalizeLabelFont::Awake() {
    subscription_ = engine::Localization::onLocalize().Subscribe([this] { CustomLocalization(); });
}

void LocalizeLabelFont::CustomLocalization() {
    engine::Text* label = text.get();
    if (!label) return;
    // Defaults go on first to undo the previous language's entry; where a default is unset, that
    // entry's value stays on the label.
    if (defaultFont) label->SetFont(defaultFont);
    if (defaultSize != 0) label->SetFontSize(defaultSize);
    const LangText* entry = LanguageUtils::FirstForCurrentLanguage(langTexts);
    if (!entry) return;
    if (entry->font) label->SetFont(entry->font);
    if (entry->size != 0) label->SetFontSize(entry->size);
}

