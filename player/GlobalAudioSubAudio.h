#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "foundation/tween/Tween.h"
#include "player/GlobalAudio.h"
#include "player/assets/AssetsManager.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine



namespace ViziVuzuza {

// One background track: its own object under the GlobalAudio object, named by the asset key. It
// subscribes to its clip in the book's scope, fades in when the clip arrives, and fades out and
// removes itself when stopped.
class GlobalAudio::SubAudio : public engine::Behaviour {
public:
    std::string audioKey;
    bool loop = false;
    std::string audioTag;
    engine::AudioSource* audioSource = nullptr;
    bool paused = false;  // the tag is off
    Completion onComplete;
    BookContext* context = nullptr;
    Project* project = nullptr;  // whose scope the clip is held in
    std::shared_ptr<AssetsManager::BaseCallback> assetRegister;
    bool isPlaying = false;

    bool IsPlaying() const { return isPlaying; }
    float Volume() const;
    void SetVolume(float value);

    // Subscribes to the clip and plays it once it arrives, fading up to volume times the tag's volume.
    void Play(const std::string& key, bool loop, float volume, float pitch, const std::string& tag);
    // Fades out, gives the clip back and destroys the track's object. Once only.
    void Stop();
    // Pauses or resumes the source.
    void SetPaused(bool value);

    void OnDestroy() override;

private:
    void OnClip(const std::shared_ptr<engine::AudioClip>& clip);
    AssetsManager* Assets() const;

    engine::Handle<AssetsManager> assets_;  // the manager may go first when the world is torn down
    float targetVolume_ = 1.0f;
    bool stopping_ = false;
    // Counts down the clip's length for a track that does not loop; held while the tag is off.
    std::shared_ptr<Tween::Base> endTimer_;
};

}  // namespace ViziVuzuza
