/*
 * Reads and writes the small settings of the store through two key-value stores and raises events
 * when a value that widgets show has changed. Awake has to run before coins or the badge count are
 * used, since those methods use prefs without a null check. The volumes and the rated flag go to
 * the global store, and the book type lives in memory alone.
 */
#include "store/Preferences.h"

#include <algorithm>

namespace BookStore {

Preferences* Preferences::instance = nullptr;

void Preferences::Awake() {
    instance = this;
    if (!prefs) prefs = Prefs::Load("store-prefs");
}

void Preferences::OnDestroy() {
    // A later instance may have taken the pointer over in its own Awake, and it must keep it.
    if (instance == this) instance = nullptr;
}

void Preferences::OnDisable() { SaveAll(); }
void Preferences::OnApplicationQuit() { SaveAll(); }
void Preferences::OnApplicationPause(bool paused) {
    if (paused) SaveAll();
}

void Preferences::SaveAll() {
    Save();
    Prefs::Save(false);
}

void Preferences::Save() {
    if (prefs) prefs->Save();
}

int32_t Preferences::Coins() const { return prefs->Get<int32_t>("coins", 0); }

void Preferences::SetCoins(int32_t value) {
    // Clamping comes before the comparison, so -5 with 0 coins stored returns early, with no save
    // and no event.
    value = std::max(value, 0);
    if (value == Coins()) return;
    prefs->Set("coins", value);
    prefs->Save();
    onCoinsChange(value);
}

int32_t Preferences::BadgeCount() const { return prefs->Get<int32_t>("badge_count", 0); }

void Preferences::SetBadgeCount(int32_t value) {
    if (value != BadgeCount()) prefs->Set("badge_count", value);
}

float Preferences::MusicVolume() const { return Prefs::Get<float>("music_volume", 1.0f); }
void Preferences::SetMusicVolume(float value) { SetVolume("music_volume", value); }
float Preferences::SoundFXVolume() const { return Prefs::Get<float>("sfx_volume", 1.0f); }
void Preferences::SetSoundFXVolume(float value) { SetVolume("sfx_volume", value); }

void Preferences::SetVolume(const char* key, float value) {
    if (value == Prefs::Get<float>(key, 1.0f)) return;
    Prefs::Set(key, std::clamp(value, 0.0f, 1.0f));
    onAudioVolumeChange();
}

bool Preferences::RateUs() const { return Prefs::Get<bool>("rate_us", false); }

void Preferences::SetRateUs(bool value) {
    if (value != RateUs()) Prefs::Set("rate_us", value);
}

void Preferences::SetBookType(int32_t value) {
    if (value == bookType_) return;
    bookType_ = value;
    onBookTypeSettingsChanged();
}

}  // namespace BookStore
