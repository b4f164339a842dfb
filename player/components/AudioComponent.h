#pragma once

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "player/assets/AssetsManager.h"
#include "player/components/BaseComponent.h"

namespace engine {
class AudioSource;
}

namespace ViziVuzuza::Components {

// One localized sound of a node, with its own playback clock: the node's narration or effect,
// started, paused and stopped by the audio and karaoke actions, followed by the karaoke component.
//
// Built once from the record ("volume", "pitch", "key", per-locale tables with "key", "default");
// the clip arrives through the asset manager and may change or go at any time. Each scene entry
// (Reset) stops it. Each frame while it plays the clock advances by the unscaled frame time times
// the pitch, less any time the application spent in the background.
//
// The read-along position (GetTime) is the source's own play position as the mixer reports it
// (samples played), so highlighting cannot drift from the voice at any pitch; the frame clock is
// what answers while the source has no clip to report a position of.
class AudioComponent : public BaseComponent {
public:
    engine::AudioSource* audioSource = nullptr;  // on the node's entity; its output goes to the scene's group
    float volume = 1.0f;
    float pitch = 1.0f;
    float time = 0.0f;       // the frame clock, seconds
    float pauseTime = 0.0f;  // the last stay in the background, still to be taken off the clock
    float applicationPausedTime = 0.0f;  // real time since start-up when the application went away
    std::string audioKey;  // the record's own "key", whatever the locale

    bool IsPlaying() const { return isPlaying_; }
    bool IsPaused() const { return isPaused_; }

    void Initialize(const TablePtr& data) override;
    void Reset() override;

    // Restarts the clip from its beginning at the record's volume (or `volume`) times the tag's volume.
    void Play(bool loop);
    void Play(bool loop, float volume);
    void Stop();
    void Pause();
    void UnPause();
    // Seconds into the clip that the listener hears now.
    float GetTime() const;
    const std::string& GetAudioKey() const { return audioKey; }
    // The key the clip was asked for: the locale's, else the "default" table's, else audioKey.
    const std::string& clipKey() const { return clipKey_; }

protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    // The volume factor of the node object's tag (node objects carry none: the effects volume).
    float TagVolume() const;

    bool isPlaying_ = false;
    bool isPaused_ = false;
    std::string clipKey_;
    std::shared_ptr<AssetsManager::BaseCallback> clipSubscription_;
    engine::Handle<AssetsManager> assets_;  // the manager may go first when the world is torn down
};

}  // namespace ViziVuzuza::Components
