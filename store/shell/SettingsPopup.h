#pragma once

#include <string>

#include "store/shell/BasePopup.h"

namespace BookStore {

class Preferences;

// The grown-ups' settings: music and sound-effect volumes, written to the store settings as the
// sliders move (the book and the shell's own sounds follow at once). Opening the popup leaves the
// sliders where they are; the view reads the settings when it is built.
class SettingsPopup : public BasePopup {
public:
    Preferences* preferences = nullptr;
    std::string deviceIdText;  // shown small at the bottom, for support mail
    std::string congratsText;

    void MusicVolumeChange(float sliderValue);
    void SoundFXVolumeChange(float sliderValue);
};

}  // namespace BookStore
