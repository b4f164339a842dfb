/*
 * Both handlers pass slider values straight to the shared preferences object; with none assigned,
 * slider moves are ignored.
 */
#include "store/shell/SettingsPopup.h"

#include "store/Preferences.h"

namespace BookStore {

void SettingsPopup::MusicVolumeChange(float sliderValue) {
    if (preferences) preferences->SetMusicVolume(sliderValue);
}

void SettingsPopup::SoundFXVolumeChange(float sliderValue) {
    if (preferences) preferences->SetSoundFXVolume(sliderValue);
}

}  // namespace BookStore
