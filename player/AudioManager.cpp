/*
 * Keeps the two volumes, the tag switches and the running one-shot sounds. A switch goes through
 * Set, which updates the map, then the settings store, then the listeners, and may call itself
 * once for the excluded partner. A one-shot is an audio source added to the manager's own entity,
 * paired with a tagged delay that reports completion and destroys it.
 */
#include "player/AudioManager.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "foundation/prefs/Prefs.h"
#include "foundation/tween/Tween.h"

namespace ViziVuzuza {

std::string AudioManager::Normalize(std::string_view tag) {
    // The character functions are undefined for negative values, so bytes above 127, as in UTF-8
    // text, are cast to unsigned char first.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!tag.empty() && space(tag.front())) tag.remove_prefix(1);
    while (!tag.empty() && space(tag.back())) tag.remove_suffix(1);
    std::string out(tag);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return out;
}

void AudioManager::Initialize() {
    state.clear();
    // Only tag listeners are dropped; those of onAudioVolumeChange stay and hear the host's
    // volumes below when they differ.
    onChange.Clear();
    const std::optional<std::pair<float, float>> volumes = hooks.hostVolumes ? hooks.hostVolumes() : std::nullopt;
    if (!volumes) return;
    SetSoundFXVolume(volumes->first);
    SetMusicVolume(volumes->second);
}

void AudioManager::SetSoundFXVolume(float value) {
    if (value == soundfxVolume) return;
    soundfxVolume = value;
    onAudioVolumeChange();
}

void AudioManager::SetMusicVolume(float value) {
    if (value == musicVolume) return;
    musicVolume = value;
    onAudioVolumeChange();
}

float AudioManager::VolumeByTag(std::string_view tag) const { return tag == Music ? musicVolume : soundfxVolume; }

bool AudioManager::Get(std::string_view tag) const {
    if (tag.empty()) return true;
    auto found = state.find(Normalize(tag));
    return found == state.end() || found->second;
}

void AudioManager::Set(const std::string& tag, bool value) {
    if (tag.empty() || Get(tag) == value) return;
    const std::string normalized = Normalize(tag);
    state[normalized] = value;
    if (Prefs::Data* settings = hooks.settings ? hooks.settings() : nullptr) {
        const std::string key = TagKeyPrefix + tag;
        settings->DeleteKey(key);
        settings->Set(key, Value(value));
    }
    onChange(tag, value);
    // Ends the recursion. With narration on and tips off, Set("tips", true) announces tips, then
    // calls Set("narration", false), which announces narration and returns here.
    if (!value) return;
    if (normalized == Narration) Set(Tips, false);
    else if (normalized == Tips) Set(Narration, false);
}

engine::AudioSource* AudioManager::PlaySoundShot(const std::shared_ptr<engine::AudioClip>& audioClip, float volume,
                                                 Completion onComplete) {
    if (!engine::AudioClip::IsAlive(audioClip) || !entity()) return nullptr;
    engine::AudioSource* source = entity()->AddBehaviour<engine::AudioSource>();
    source->playOnAwake = false;
    source->SetClip(audioClip);
    source->SetLoop(false);
    source->SetVolume(soundfxVolume * volume);
    source->Play();
    // Sources that have finished and gone are pruned on each play, so the list does not grow with
    // every sound played.
    std::erase_if(shots_, [](const engine::Handle<engine::AudioSource>& h) { return !h.get(); });
    shots_.emplace_back(source);
    engine::Handle<engine::AudioSource> handle(source);
    // The source is looked up after onComplete has run, because the callback may itself have
    // destroyed it.
    Tween::Delay(audioClip->length(), [handle, onComplete] {
        if (onComplete) onComplete();
        if (engine::AudioSource* s = handle.get()) engine::Object::Destroy(s);
    })->Target(source)->Tags({SoundShotsTag})->Start();
    return source;
}

void AudioManager::RemoveAll() {
    // Stopped before the sources go, since these delays are what would call onComplete.
    Tween::Stop(std::vector<std::string>{SoundShotsTag});
    for (const engine::Handle<engine::AudioSource>& handle : shots_) {
        if (engine::AudioSource* source = handle.get()) {
            // Destroy may take effect later; without its clip the source has nothing left to play
            // meanwhile.
            source->SetClip(nullptr);
            engine::Object::Destroy(source);
        }
    }
    shots_.clear();
}

}  // namespace ViziVuzuza
