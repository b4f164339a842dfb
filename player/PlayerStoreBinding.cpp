/*
 * Carries a book's requests out to the host's hooks and the host's volume changes in to the
 * player's audio manager. Rate and OpenSocialPage run the completion themselves when their hook is
 * empty, so a caller waiting on it can go on; otherwise the handlers receive it and decide when it
 * runs.
 */
#include "player/PlayerStoreBinding.h"

#include "engine/platform/UrlOpener.h"
#include "player/AudioManager.h"
#include "player/Player.h"

namespace ViziVuzuza {

void PlayerStoreBinding::Awake() { instance = this; }

void PlayerStoreBinding::OnDestroy() {
    // A newer binding may have taken the pointer in its own Awake, and clearing it here would
    // unregister that one.
    if (instance == this) instance = nullptr;
}

bool PlayerStoreBinding::IsRated() const {
    bool rated = false;
    isRated(rated);
    return rated;
}

void PlayerStoreBinding::Rate(const Completion& onComplete) {
    if (onRate.empty()) {
        if (onComplete) onComplete();
        return;
    }
    onRate(onComplete);
}

void PlayerStoreBinding::OpenScene(const std::string& id, int page, int totalPages) { onOpenScene(id, page, totalPages); }

void PlayerStoreBinding::OpenSocialPage(const std::string& url, const Completion& onComplete) {
    if (onOpenSocialPage.empty()) {
        if (onComplete) onComplete();
        return;
    }
    onOpenSocialPage(url, onComplete);
}

void PlayerStoreBinding::OpenURL(const std::string& url) {
    if (onOpenUrl.empty())
        engine::UrlOpener::Open(url);
    else
        onOpenUrl(url);
}

void PlayerStoreBinding::SwitchBackToStore() { onSwitchBackToStore(); }

// May return null, so both volume setters check it.
Player* PlayerStoreBinding::ServedPlayer() const { return player ? player : Player::instance; }

void PlayerStoreBinding::SetSoundFXVolume(float value) {
    if (value == soundFxVolume) return;
    // Stored before the player is looked up, so the value is kept even with no audio manager to
    // receive it.
    soundFxVolume = value;
    if (Player* p = ServedPlayer(); p && p->audioManager) p->audioManager->SetSoundFXVolume(value);
}

void PlayerStoreBinding::SetMusicVolume(float value) {
    if (value == musicVolume) return;
    musicVolume = value;
    if (Player* p = ServedPlayer(); p && p->audioManager) p->audioManager->SetMusicVolume(value);
}

}  // namespace ViziVuzuza
