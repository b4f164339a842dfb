#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "foundation/prefs/Prefs.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace ViziVuzuza {

// The player's two volumes (sound effects and music), the on/off state of the audio tags book
// content gives its sounds, and the player's one-shot sounds. Tags compare trimmed and
// lower-cased; a tag nobody switched is on. "narration" (the read-to-me voice) and "tips" exclude
// each other. Every switch is written to the open book's settings store under
// "audio-manager-tag-" + tag; nothing reads those keys back, so each book opens with every tag on
// (but "tips", which the player switches off).
class AudioManager : public engine::Behaviour {
public:
    using Completion = std::function<void()>;

    static constexpr const char* SoundFX = "SoundFX";
    static constexpr const char* Music = "music";
    static constexpr const char* Narration = "narration";
    static constexpr const char* Tips = "tips";
    static constexpr const char* TagKeyPrefix = "audio-manager-tag-";
    static constexpr const char* SoundShotsTag = "audio-manager-sound-shots";

    // What the player hands the manager.
    struct Hooks {
        // The host's sound-effects and music volumes; none without a host.
        std::function<std::optional<std::pair<float, float>>()> hostVolumes;
        // The open book's settings store; none while closed.
        std::function<Prefs::Data*()> settings;
    };
    Hooks hooks;
    // A tag was switched: the tag as the caller wrote it, and its new state.
    engine::Event<const std::string&, bool> onChange;
    engine::Event<> onAudioVolumeChange;
    float soundfxVolume = 1.0f;
    float musicVolume = 1.0f;
    // Switched tags, trimmed and lower-cased.
    std::unordered_map<std::string, bool> state;

    // For each book load: no switched tags, no listeners, and the host's two volumes.
    void Initialize();

    float SoundFXVolume() const { return soundfxVolume; }
    float MusicVolume() const { return musicVolume; }
    // A different value is stored and announced; the same value does nothing.
    void SetSoundFXVolume(float value);
    void SetMusicVolume(float value);
    // The music volume for exactly "music", the sound-effects volume for every other tag.
    float VolumeByTag(std::string_view tag) const;

    // Whether the tag is on: true for no tag and for one never switched.
    bool Get(std::string_view tag) const;
    // Switches a tag, stores it and announces it; turning "narration" on turns "tips" off and the
    // other way round (announced after the requested change). The state it has changes nothing.
    void Set(const std::string& tag, bool value);

    // Plays a clip once on the manager's object at the sound-effects volume times volume; tags are
    // not consulted. onComplete after the clip's length, then the source goes. None (and no
    // onComplete ever) without a clip.
    engine::AudioSource* PlaySoundShot(const std::shared_ptr<engine::AudioClip>& audioClip, float volume = 1.0f,
                                       Completion onComplete = nullptr);
    // Ends every one-shot sound at once; their onComplete never runs.
    void RemoveAll();
    // Drops every tag-change listener.
    void RemoveEvents() { onChange.Clear(); }

    // The form tags are kept in: trimmed and lower-cased.
    static std::string Normalize(std::string_view tag);

private:
    std::vector<engine::Handle<engine::AudioSource>> shots_;
};

}  // namespace ViziVuzuza
