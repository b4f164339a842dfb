/*
 * Plays a click on the parent or itself, reading the volume afresh each time; without a clip it
 * stays silent.
 */
#include "store/shell/ButtonSound.h"

#include "foundation/misc/ComponentExtensions.h"
#include "store/Preferences.h"

float ButtonSound::Volume() {
    return BookStore::Preferences::instance ? BookStore::Preferences::instance->SoundFXVolume() : 1.0f;
}

void ButtonSound::Play() {
    if (!audioClip) return;
    ComponentExtensions::PlaySound(parent ? parent : this, audioClip, Volume());
}
