/*
 * Switches between the per-language objects on each enable and each localization event. With no
 * entry for the current language, none is shown.
 */
#include "store/shell/LocalizeTextImage.h"

#include "engine/core/Entity.h"
#include "engine/platform/Localization.h"
#include "store/LanguageUtils.h"

void LocalizeTextImage::Awake() {
    subscription_ = engine::Localization::onLocalize().Subscribe([this] { LocalizeImage(); });
}

void LocalizeTextImage::DisableAll() {
    for (const LangTextImage& entry : langTextImages)
        if (engine::Entity* e = entry.textObject.get()) e->SetActive(false);
}

void LocalizeTextImage::LocalizeImage() {
    // The object shown before is not remembered, so all go off first.
    DisableAll();
    if (const LangTextImage* entry = LanguageUtils::FirstForCurrentLanguage(langTextImages))
        if (engine::Entity* e = entry->textObject.get()) e->SetActive(true);
}
