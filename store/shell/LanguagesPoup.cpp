/*
 * Marks the entries whose code equals the given one and resets the look of the others, so a
 * repeated call leaves no old mark behind.
 */
#include "store/shell/LanguagesPoup.h"

namespace BookStore {

void LanguagesPoup::MarkCurrent(const std::string& languageCode, const std::string& languageName) {
    for (Button& entry : buttons) {
        entry.current = entry.language == languageCode;
        entry.tintAlpha = entry.current ? 0.0f : 1.0f;
        entry.labelColor = entry.current ? kCurrentLabel : engine::Color32{255, 255, 255, 255};
        entry.activeBorder = entry.current;
    }
    // With no matching code the previous name stays, though no button is marked.
    if (Current()) languageText = languageName;
}

const LanguagesPoup::Button* LanguagesPoup::Current() const {
    for (const Button& entry : buttons)
        if (entry.current) return &entry;
    return nullptr;
}

}  // namespace BookStore
