#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {
class Font;
}

// Holds the one font every book text box is drawn with, whatever font the book record names. The
// shell sets it up before a book opens; the player does not reach the shell, so the shell hands
// the font to the player through the player's host binding when it opens a book.
class FontManager : public engine::Behaviour {
public:
    // The text font, set up with the scene.
    std::shared_ptr<engine::Font> font;

    // The live instance: the last one created (a later one replaces an earlier one); cleared when
    // that one is destroyed.
    static FontManager* intstance;

    void Awake() override;
    void OnDestroy() override;
};
