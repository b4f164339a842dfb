#pragma once

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "player/GlobalAudioSubAudio.h"
#include "player/actions/BaseAction.h"
#include "player/assets/AssetsManager.h"

namespace engine {
class AudioClip;
class AudioSource;
class Entity;
}  // namespace engine

namespace ViziVuzuza {
class AudioManager;
class GlobalAudio;
}  // namespace ViziVuzuza

namespace ViziVuzuza::Actions {

// What a run-time copy of an audio action takes over.
struct AudioActionSettings {
    bool loop = false;
    bool singleton = false;  // starting it stops the scene's other singleton sounds
    bool global = false;     // the book's one background track, which outlives the page
    std::string tag;         // the audio tag that mutes it (none: always on)
    std::string audioKey;    // the clip's asset key, for the player's locale
};

// Plays one sound ("Audio"): on the target node's audio component when it has one, else on an
// "audio" object of its own under the scene's object (the clip of "audio"."key"), or, with
// "global", as the book's background track. Two switches hold a local sound: the scene's pause
// and the action's audio tag. The end of a local sound is noticed in Update, once the source has
// really been heard playing (hwPlaying), so a sound that has not begun yet is not taken for done.
//
// Exits: "Start" once playback began; "Complete" when it ends (at once when nothing can play);
// "Stop" when stopped while a local sound played.
class AudioAction : public BaseAction, public AudioActionSettings {
public:
    std::shared_ptr<engine::AudioClip> audioClip;  // as the asset manager delivered it
    engine::Handle<engine::AudioSource> audioSource;  // the own source, while it exists
    engine::Handle<engine::Entity> audioGo;            // the object carrying it
    engine::Handle<Node> audioNode;  // whose audio component plays for this action
    engine::Handle<GlobalAudio::SubAudio> globalSubAudio;  // the background track this action started
    bool playing = false;
    bool paused = false;
    bool hwPlaying = false;  // latched once the source was seen playing past its start

    AudioAction();
    ~AudioAction() override;

    float Volume() const { return volume_; }
    // Applied at once to what plays (times the tag's volume).
    void SetVolume(float value);
    // The book's one background player, made on first use.
    GlobalAudio* globalAudio() const;

    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void StopPlaying() override;
    void Start() override;
    void Stop() override;
    void ResetAction() override;
    void Pause() override;
    void Unpause() override;
    void Update() override;

    void OnTagStateChange(const std::string& changedTag, bool value);
    void PauseAudio();
    void UnpauseAudio();

private:
    // Clip and tag-change subscriptions, for a record or a copy.
    void Subscribe();
    void OnClip(const std::shared_ptr<engine::AudioClip>& clip);
    // The source this action plays and watches: the target's audio component's, else the own one
    // once a clip has arrived.
    engine::AudioSource* PlayedSource() const;
    bool TagOn() const;
    float TagVolume() const;
    bool ScenePaused() const;

    float volume_ = 1.0f;
    engine::Handle<AudioManager> audioManager_;
    int tagToken_ = 0;
    engine::Handle<AssetsManager> assets_;
    std::shared_ptr<AssetsManager::BaseCallback> clipSubscription_;
};

}  // namespace ViziVuzuza::Actions
