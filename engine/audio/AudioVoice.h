#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/Resampler.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// One playing sound in the in-process mixer: the clip, the controls an audio source offers and
// the play position. AudioSource is the engine behaviour around one voice; the voice itself has
// no engine dependencies so the mixer can be driven and tested on its own.
//
// Threads: the public operations are main-thread calls; each holds AudioSystem's mutex only
// while it reads or writes the voice's fields. MixInto runs on the mixing thread with that
// mutex held. A voice registers with AudioSystem when made and leaves it when destroyed, so
// the mixer never sees a dead voice.
class AudioVoice : private Resampler::Source {
public:
    AudioVoice();
    ~AudioVoice() override;
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // A different clip stops the voice and rewinds it; the same clip changes nothing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    std::shared_ptr<AudioClip> clip() const;

    bool loop() const;
    void SetLoop(bool loop);
    float volume() const;
    void SetVolume(float volume);  // clamped to 0..1
    float pitch() const;
    // Playback rate factor, clamped to 0..3; at 0 the voice holds still and is silent.
    void SetPitch(float pitch);
    bool mute() const;
    void SetMute(bool mute);
    std::shared_ptr<AudioMixerGroup> outputGroup() const;
    void SetOutputGroup(std::shared_ptr<AudioMixerGroup> group);

    // From the start, or from a position set while stopped. Without a playable clip: nothing.
    void Play();
    // Stops and rewinds to the start.
    void Stop();
    void Pause();
    void UnPause();

    // True from Play until Stop, the end of a non-looping clip, or Pause. It stays true while
    // the mixer has not yet pulled anything (position still 0).
    bool isPlaying() const;
    bool isPaused() const;

    // The position heard now, in seconds and in samples per channel of the clip. Setting it
    // clamps into the clip; without a clip it is ignored.
    float time() const;
    void SetTime(float seconds);
    int timeSamples() const;
    void SetTimeSamples(int samples);

    // Mixer side (AudioSystem's mutex held): adds `frames` output frames into out.
    void MixInto(float* out, int frames, int outChannels, int outRate, float masterGain);

private:
    enum class State { Stopped, Playing, Paused };
    static constexpr int kBlockFrames = 512;

    int Pull(float* out, int maxFrames) override;  // from the clip, wrapping when looping
    int Produce(float* out, int frames, int outRate);
    int64_t HeardPosition() const;
    void Rewind(int64_t position);
    void Accumulate(float* out, const float* in, int frames, int outChannels, float gainFrom, float gainTo);

    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioMixerGroup> group_;
    State state_ = State::Stopped;
    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    int64_t position_ = 0;  // next frame to read from the clip
    bool resampling_ = false;
    bool gainKnown_ = false;
    float lastGain_ = 0.0f;
    Resampler resampler_;
    std::vector<float> block_;
};

}  // namespace engine
