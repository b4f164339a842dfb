/*
 * Swaps a button's plain and pressed pictures on each enable and each localization event, provided
 * both handles still resolve.
 */
#include "store/shell/LocalizeButtonImage.h"

#include "engine/ui/Button.h"
#include "engine/ui/UIImage.h"
#include "engine/platform/Localization.h"
#include "store/LanguageUtils.h"

void LocalizeButtonImage::Awake() {
    subscription_ = engine::Localization::onLocalize().Subscribe([this] { CustomLocalization(); });
}

void LocalizeButtonImage::CustomLocalization() {
    engine::UIImage* image = btnDefaultImage.get();
    engine::Button* b = button.get();
    if (!image || !b) return;
    const LangButtonImage* entry = LanguageUtils::FirstForCurrentLanguage(langImages);
    if (!entry) return;
    image->SetSprite(entry->defaultSprite);
    // Emptied first, so sprites set earlier for other states are dropped and only the pressed one
    // is set.
    b->spriteState = {};
    b->spriteState.pressedSprite = entry->pressedSprite;
}

