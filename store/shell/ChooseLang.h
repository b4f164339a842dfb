#pragma once

#include <vector>

class SetCurrentLanguage;

// The language page of the parents section: the list of language buttons, whose marks it
// refreshes whenever the page shows.
class ChooseLang {
public:
    ChooseLang() {
        if (!instance) instance = this;
    }
    ~ChooseLang() {
        if (instance == this) instance = nullptr;
    }
    ChooseLang(const ChooseLang&) = delete;
    ChooseLang& operator=(const ChooseLang&) = delete;

    static inline ChooseLang* instance = nullptr;  // the first one made
    std::vector<SetCurrentLanguage*> languages;

    void OnEnable() { UpdateLanguagesSelection(); }
    void UpdateLanguagesSelection();
};
