#pragma once

#include <optional>
#include <string>

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Asks for the book in another language: Start sets the pending locale that the player's next
// switch to a page reads (a different one reloads the book in it), then completes. Every reset
// clears it, so it lasts until its scene is left or entered again.
class ChangeLocaleAction : public BaseAction {
public:
    // The pending book locale, one value for the whole book; none at start. The parents' section
    // writes it too.
    static inline std::optional<std::string> Locale;

    std::optional<std::string> locale;

    void Initialize(const Hashtable& data) override;
    void Start() override;
    void ResetAction() override;
};

}  // namespace ViziVuzuza::Actions
