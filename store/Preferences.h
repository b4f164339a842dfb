#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "foundation/prefs/Prefs.h"

namespace BookStore {

// Store settings: coins and a badge count in "store-prefs", the music and sound-effect volumes
// and the rated flag in the global store, with change events for the widgets that show them.
// "store-prefs" and the global store are written on pause, quit and disable; Coins also at once.
class Preferences : public engine::Behaviour {
public:
    static Preferences* instance;

    std::shared_ptr<Prefs::Data> prefs;
    // The store controller, set up with the scene; not read here.
    engine::Behaviour* bookStore = nullptr;

    engine::Event<int32_t> onCoinsChange;
    // Raised by UserPreferences for every new UI language name (the language popup listens here).
    engine::Event<> onLanguageChange;
    engine::Event<> onAudioVolumeChange;
    engine::Event<> onBookTypeSettingsChanged;

    int32_t Coins() const;
    // At least 0; a changed count is stored, saved at once and announced.
    void SetCoins(int32_t value);
    int32_t BadgeCount() const;
    void SetBadgeCount(int32_t value);
    float MusicVolume() const;
    // A value different from the stored one (before clamping) is stored clamped to 0..1 and
    // announced; not saved.
    void SetMusicVolume(float value);
    float SoundFXVolume() const;
    void SetSoundFXVolume(float value);
    bool RateUs() const;
    void SetRateUs(bool value);
    int32_t BookType() const { return bookType_; }
    void SetBookType(int32_t value);

    // Writes "store-prefs" when dirty.
    void Save();

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void SetVolume(const char* key, float value);
    void SaveAll();

    int32_t bookType_ = 0;
};

}  // namespace BookStore
