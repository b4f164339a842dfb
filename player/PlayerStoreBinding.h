#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace ViziVuzuza {

class Player;

// The bridge between the player and its host. The host adds handlers to the hooks; everything in
// a book that needs the host (rating, links, page reports, leaving the book) goes through the
// operations below, which do the sensible thing when no host listens. The host also owns the two
// volumes and changes them here while a book is open.
class PlayerStoreBinding : public engine::Behaviour {
public:
    using Completion = std::function<void()>;

    // The live binding: set when it is created, cleared when it goes.
    static inline PlayerStoreBinding* instance = nullptr;

    // Hooks, each with any number of handlers run in the order added. isRated's handlers each
    // write their answer; the last one counts.
    engine::Event<bool&> isRated;
    engine::Event<const Completion&> onRate;
    // The host's book identifier, the page index (-1 for a scene that is no page), the page count.
    engine::Event<const std::string&, int, int> onOpenScene;
    engine::Event<const std::string&, const Completion&> onOpenSocialPage;
    engine::Event<const std::string&> onOpenUrl;
    engine::Event<> onSwitchBackToStore;
    // A screenshot file was made; the screenshot action calls this itself, and only when it is set.
    engine::Event<const std::string&> onScreenshot;
    // The shell's loading screen shows (true) or hides (false) while a book opens; without a
    // handler there is none.
    engine::Event<bool> onLoadingScreen;
    Player* player = nullptr;
    float soundFxVolume = 1.0f;
    float musicVolume = 1.0f;
    // The host's application language, told to the book after each load; empty when none is stored.
    std::string applicationLanguage;

    // False without a handler.
    bool IsRated() const;
    // Without a handler onComplete runs at once.
    void Rate(const Completion& onComplete);
    void OpenScene(const std::string& id, int page, int totalPages);
    // Without a handler onComplete runs at once.
    void OpenSocialPage(const std::string& url, const Completion& onComplete);
    void OpenURL(const std::string& url);
    void SwitchBackToStore();

    float SoundFXVolume() const { return soundFxVolume; }
    float MusicVolume() const { return musicVolume; }
    // A different value is stored and handed to the open book's audio manager.
    void SetSoundFXVolume(float value);
    void SetMusicVolume(float value);

    void Awake() override;
    void OnDestroy() override;

private:
    Player* ServedPlayer() const;
};

}  // namespace ViziVuzuza
