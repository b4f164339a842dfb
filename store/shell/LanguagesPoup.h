#pragma once

#include <string>
#include <vector>

#include "engine/math/Color32.h"
#include "store/shell/BasePopup.h"

namespace BookStore {

// The list of UI languages. The entry of the language in use is marked: its button shows the
// active picture with the tint's alpha 0 (the picture alone), its border and a grey label;
// the others the passive picture, full tint and a white label.
class LanguagesPoup : public BasePopup {
public:
    struct Button {
        std::string language;  // language code ("en")
        std::string text;      // its label, in its own language ("Deutsch")
        bool current = false;
        float tintAlpha = 1.0f;
        engine::Color32 labelColor{255, 255, 255, 255};
        bool activeBorder = false;
    };
    static constexpr engine::Color32 kCurrentLabel{213, 214, 215, 255};

    std::vector<Button> buttons;
    std::string languageText;  // the name of the language in use, beside the flag

    // What enabling the list does: the language in use (its code and name) is marked.
    void MarkCurrent(const std::string& languageCode, const std::string& languageName);
    const Button* Current() const;
};

}  // namespace BookStore
