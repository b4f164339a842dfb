#pragma once

#include <functional>
#include <string>

#include "engine/math/Color.h"

namespace BookStore {
class ForParentsPopup;
}

// One language button of the parents section: its border turns green and its check mark shows
// while its language is the UI language. A tap makes it the UI language and tells the parents
// section, which reloads the book in it when it closes.
class SetCurrentLanguage {
public:
    std::string languageCode = "en";  // a language name, as the localization package names it
    engine::Color selectedColor{0.3897638f, 0.8392157f, 0.1294118f, 1};
    engine::Color normalColor{1, 1, 1, 1};
    bool isCurrnetLanguage = false;

    std::function<void(const engine::Color&)> paintBorder;
    std::function<void(bool shown)> showCheck;
    // The user state's language setter (it switches the localization package when it knows the name).
    std::function<void(const std::string&)> setLanguage;
    std::function<void()> refreshAll;  // ChooseLang::instance->UpdateLanguagesSelection
    BookStore::ForParentsPopup* forParents = nullptr;

    void Start();
    void UpdateLanguage();
    void OnClick();
};
