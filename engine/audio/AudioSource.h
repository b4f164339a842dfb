#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Behaviour.h"

#include <memory>

namespace engine {

// Plays a clip from an entity. Sound is mixed in process (AudioSystem) and goes through the
// output group of a mixer when one is set.
//
// A source that is disabled, or whose entity leaves the active hierarchy, stops; enabled again
// with playOnAwake and a clip it plays from the start. Play on a source that is not active and
// enabled is refused with a warning.
class AudioSource : public Behaviour {
public:
    AudioSource();

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops the source.
    void SetClip(std::shared_ptr<AudioClip> clip);

    bool loop() const { return voice_.loop(); }
    void SetLoop(bool loop) { voice_.SetLoop(loop); }
    float volume() const { return voice_.volume(); }
    void SetVolume(float volume) { voice_.SetVolume(volume); }
    float pitch() const { return voice_.pitch(); }
    void SetPitch(float pitch) { voice_.SetPitch(pitch); }
    bool mute() const { return voice_.mute(); }
    void SetMute(bool mute) { voice_.SetMute(mute); }
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup() const { return voice_.outputGroup(); }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { voice_.SetOutputGroup(std::move(group)); }

    // Plays when it becomes enabled and active with a clip.
    bool playOnAwake = true;

    void Play();
    void Stop() { voice_.Stop(); }
    void Pause() { voice_.Pause(); }
    void UnPause() { voice_.UnPause(); }
    // True from Play until it stops or is paused, including while nothing has been mixed yet.
    bool isPlaying() const { return voice_.isPlaying(); }

    float time() const { return voice_.time(); }
    void SetTime(float seconds) { voice_.SetTime(seconds); }
    int timeSamples() const { return voice_.timeSamples(); }
    void SetTimeSamples(int samples) { voice_.SetTimeSamples(samples); }

    void OnEnable() override;
    void OnDisable() override;
    // Copies the clip and every setting; the copy is not playing.
    std::unique_ptr<Behaviour> Clone() const override;

private:
    std::shared_ptr<AudioClip> clip_;
    AudioVoice voice_;
};

}  // namespace engine
