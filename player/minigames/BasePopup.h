#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "foundation/data/Value.h"

namespace engine {
class AudioClip;
class Texture2D;
}  // namespace engine

namespace ViziVuzuza {
class AssetsManager;
class AudioManager;
class IRenderOrder;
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

protected:
    // What the games share: the scene record, the book's services, and subscriptions to the
    // pictures and sounds a record names (each delivery, none included, reaches `onUpdate`).
    const Hashtable& Record() const;
    AssetsManager* Assets() const;
    AudioManager* Audio() const;
    // A picture, clamped at its edges when it arrives; nothing for an empty key.
    void RegisterTexture(const std::string& key, std::function<void(const std::shared_ptr<engine::Texture2D>&)> onUpdate);
    // The sound a localized audio setting names (GetAudioKey); nothing when it names none.
    void RegisterAudio(const Value& setting, std::function<void(const std::shared_ptr<engine::AudioClip>&)> onUpdate);
    // A drawing layer of the game's own joins the book's drawing order (while the popup is shown).
    void RegisterRenderOrder(IRenderOrder& order);
    void UnRegisterRenderOrder(IRenderOrder& order);
    // A board the record does not let the game set up: logged once with the scene, the game is
    // left out and the popup shows the scene's own nodes.
    void LogRefusedBoard(const std::string& reason) const;
};

}  // namespace ViziVuzuza::Popups
