#pragma once

#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "foundation/data/Value.h"

namespace ViziVuzuza {
class Scene;
}

namespace ViziVuzuza::Popups {

// The behaviour of a popup scene: the game it runs, driven by the scene's lifecycle. A game ends
// only through PopupComplete.
class BasePopup : public engine::Behaviour {
public:
    // Render layer of popup scenes (ordering key 6 x 1,000,000).
    static constexpr int POPUP_RENDER_ORDER = 6;

    Scene* scene = nullptr;  // set by the scene right after it adds the behaviour

    // Once, while the book is built.
    virtual void Initialize() {}
    // On every preparation of the popup scene, before PreparePlaying.
    virtual void Reset() {}
    // On every preparation: the game sets up its board.
    virtual void PreparePlaying() {}
    // When the popup has opened, after the scene's actions auto-started.
    virtual void StartPlaying() {}
    // When the popup scene stops: the board is taken down.
    virtual void StopPlaying() {}
    virtual void UpdateRenderOrder(int sortingOrder) { (void)sortingOrder; }
    // The game's end: completes the scene's first active custom-complete action, or, without one,
    // asks the player to close the popup as completed.
    virtual void PopupComplete();

    // The asset key of a localized audio setting: a string as it is; for a table the non-empty
    // entry for the player's locale, else its "default" string; none for anything else.
    std::optional<std::string> GetAudioKey(const Value& value) const;
};

}  // namespace ViziVuzuza::Popups
