/*
 * Plays one clip at a time and adds its sound to the mix buffer. The public controls take the
 * system's mutex and change the state; MixInto and the helpers it calls run with that mutex
 * already held by Render. For each block, MixInto asks Produce for frames at the output rate,
 * Produce gets them from Pull or from the resampler, and Accumulate adds them with a gain ramp.
 * The mutex is not recursive, so code running under it must use HeardPosition and Rewind, not
 * time() or Stop().
 */
#include "engine/audio/AudioVoice.h"

#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::mutex& Mutex() { return AudioSystem::Instance().mutex(); }

}  // namespace

AudioVoice::AudioVoice() { AudioSystem::Instance().Register(this); }

AudioVoice::~AudioVoice() { AudioSystem::Instance().Unregister(this); }

void AudioVoice::SetClip(std::shared_ptr<AudioClip> clip) {
    std::lock_guard lock(Mutex());
    // Setting the same clip again leaves playback as it is.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    state_ = State::Stopped;
    Rewind(0);
    // Produce fills this block in the clip's channel count, not the output's, so its size depends
    // on the clip.
    if (clip_) block_.assign(static_cast<size_t>(kBlockFrames) * clip_->channels(), 0.0f);
}

std::shared_ptr<AudioClip> AudioVoice::clip() const {
    std::lock_guard lock(Mutex());
    return clip_;
}

bool AudioVoice::loop() const {
    std::lock_guard lock(Mutex());
    return loop_;
}

void AudioVoice::SetLoop(bool loop) {
    std::lock_guard lock(Mutex());
    loop_ = loop;
}

float AudioVoice::volume() const {
    std::lock_guard lock(Mutex());
    return volume_;
}

void AudioVoice::SetVolume(float volume) {
    if (std::isnan(volume)) return;
    std::lock_guard lock(Mutex());
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

float AudioVoice::pitch() const {
    std::lock_guard lock(Mutex());
    return pitch_;
}

void AudioVoice::SetPitch(float pitch) {
    if (std::isnan(pitch)) return;
    std::lock_guard lock(Mutex());
    pitch_ = std::clamp(pitch, 0.0f, 3.0f);
}

bool AudioVoice::mute() const {
    std::lock_guard lock(Mutex());
    return mute_;
}

void AudioVoice::SetMute(bool mute) {
    std::lock_guard lock(Mutex());
    mute_ = mute;
}

std::shared_ptr<AudioMixerGroup> AudioVoice::outputGroup() const {
    std::lock_guard lock(Mutex());
    return group_;
}

void AudioVoice::SetOutputGroup(std::shared_ptr<AudioMixerGroup> group) {
    std::lock_guard lock(Mutex());
    group_ = std::move(group);
}

void AudioVoice::Play() {
    std::lock_guard lock(Mutex());
    if (!AudioClip::IsAlive(clip_)) return;
    // A playing or paused voice starts over, while a stopped one keeps a position chosen
    // beforehand with SetTime.
    if (state_ != State::Stopped) Rewind(0);
    state_ = State::Playing;
    // Makes the next MixInto start at the current level instead of gliding from the gain of the
    // previous play.
    gainKnown_ = false;
}

void AudioVoice::Stop() {
    std::lock_guard lock(Mutex());
    state_ = State::Stopped;
    Rewind(0);
}

void AudioVoice::Pause() {
    std::lock_guard lock(Mutex());
    if (state_ == State::Playing) state_ = State::Paused;
}

void AudioVoice::UnPause() {
    std::lock_guard lock(Mutex());
    if (state_ == State::Paused) state_ = State::Playing;
}

bool AudioVoice::isPlaying() const {
    std::lock_guard lock(Mutex());
    return state_ == State::Playing;
}

bool AudioVoice::isPaused() const {
    std::lock_guard lock(Mutex());
    return state_ == State::Paused;
}

float AudioVoice::time() const {
    std::lock_guard lock(Mutex());
    if (!clip_) return 0.0f;
    return static_cast<float>(static_cast<double>(HeardPosition()) / clip_->frequency());
}

void AudioVoice::SetTime(float seconds) {
    if (std::isnan(seconds)) return;
    std::lock_guard lock(Mutex());
    if (!clip_) return;
    // The clamp is done in double before the cast, so a huge or infinite value cannot overflow the
    // integer. In a long enough clip at 48000 Hz, 1.5 seconds is frame 72000.
    double samples = std::clamp(static_cast<double>(seconds) * clip_->frequency(), 0.0, double(clip_->samples() - 1));
    Rewind(static_cast<int64_t>(samples));
}

int AudioVoice::timeSamples() const {
    std::lock_guard lock(Mutex());
    if (!clip_) return 0;
    return static_cast<int>(HeardPosition());
}

void AudioVoice::SetTimeSamples(int samples) {
    std::lock_guard lock(Mutex());
    if (!clip_) return;
    Rewind(std::clamp(samples, 0, clip_->samples() - 1));
}

// While resampling, position_ runs ahead of what has been heard, so the resampler's delay is taken
// off. In a looping clip of 1000 frames, position 20 with a delay of 50 gives -30, which wraps to
// 970; without looping it is held at 0.
int64_t AudioVoice::HeardPosition() const {
    if (!clip_) return 0;
    const int64_t length = clip_->samples();
    int64_t position = position_;
    if (resampling_) position -= resampler_.DelayInputFrames();
    if (loop_) {
        position %= length;
        if (position < 0) position += length;
        return position;
    }
    return std::clamp<int64_t>(position, 0, length);
}

void AudioVoice::Rewind(int64_t position) {
    position_ = position;
    resampling_ = false;  // the resampler is cleared when next used
}

int AudioVoice::Pull(float* out, int maxFrames) {
    const int channels = clip_->channels();
    const int64_t length = clip_->samples();
    int done = 0;
    // A looping clip wraps inside the request, leaving no gap: with 1000 frames, position 900 and
    // 256 wanted, 100 come from the end and 156 from the start. A short result therefore means the
    // end of a clip that does not loop, or a failed read.
    while (done < maxFrames) {
        if (position_ >= length) {
            if (!loop_) break;
            position_ = 0;
        }
        int got = clip_->Read(position_, out + static_cast<size_t>(done) * channels, maxFrames - done);
        if (got <= 0) break;  // destroyed under us
        position_ += got;
        done += got;
    }
    return done;
}

int AudioVoice::Produce(float* out, int frames, int outRate) {
    // Pitch works by treating the clip as if it had another rate: 44100 Hz at pitch 1.5 is read as
    // 66150 Hz, so it plays faster and higher.
    const int rate = static_cast<int>(std::lround(clip_->frequency() * static_cast<double>(pitch_)));
    if (rate == outRate) {
        // Frames the resampler had taken in but not yet played are read again from here; otherwise
        // the switch would skip them.
        if (resampling_) Rewind(HeardPosition());
        return Pull(out, frames);
    }
    if (!resampling_ || resampler_.inputRate() != rate || resampler_.outputRate() != outRate) {
        // Taken before Configure and Reset, because it depends on the delay of the setup being
        // replaced.
        int64_t heard = HeardPosition();
        if (!resampler_.Configure(clip_->channels(), rate, outRate)) return 0;
        resampler_.Reset();
        position_ = heard;
        resampling_ = true;
    }
    return resampler_.Process(out, frames, *this);
}

void AudioVoice::Accumulate(float* out, const float* in, int frames, int outChannels, float gainFrom, float gainTo) {
    const int channels = clip_->channels();
    const float step = frames > 0 ? (gainTo - gainFrom) / static_cast<float>(frames) : 0.0f;
    for (int i = 0; i < frames; ++i) {
        // Counting from i + 1 makes the last frame land on gainTo: from 0 to 1 over four frames
        // gives 0.25, 0.5, 0.75 and 1. The next block then continues without repeating a level.
        const float gain = step == 0.0f ? gainTo : gainFrom + step * static_cast<float>(i + 1);
        const float* s = in + static_cast<size_t>(i) * channels;
        float* o = out + static_cast<size_t>(i) * outChannels;
        if (outChannels == 1) {
            // Mono output takes the average of the first two channels, so a stereo clip does not
            // get louder.
            o[0] += gain * (channels == 1 ? s[0] : 0.5f * (s[0] + s[1]));
        } else if (channels == 1) {
            for (int c = 0; c < outChannels; ++c) o[c] += gain * s[0];
        } else {
            for (int c = 0; c < outChannels && c < channels; ++c) o[c] += gain * s[c];
        }
    }
}

void AudioVoice::MixInto(float* out, int frames, int outChannels, int outRate, float masterGain) {
    if (state_ != State::Playing || !clip_ || frames <= 0) return;
    const float groupGain = group_ ? group_->EffectiveGain() : 1.0f;
    const float target = mute_ ? 0.0f : volume_ * groupGain * masterGain;
    if (!gainKnown_) {
        lastGain_ = target;  // a sound starts at its level; only later changes glide
        gainKnown_ = true;
    }
    // At pitch 0 the voice stays in the playing state but is silent and does not advance. The
    // level is still recorded, so no old change glides in when the pitch rises again.
    if (pitch_ <= 0.0f) {
        lastGain_ = target;
        return;
    }
    const float from = lastGain_;
    int done = 0;
    bool ended = false;
    while (done < frames) {
        const int want = std::min(kBlockFrames, frames - done);
        const int got = Produce(block_.data(), want, outRate);
        // The ramp spans the whole buffer, not each block. Going from 1 to 0 over 1024 frames, a
        // block of 256 that starts at frame 256 runs from 0.75 to 0.5.
        const float g0 = from + (target - from) * static_cast<float>(done) / static_cast<float>(frames);
        const float g1 = from + (target - from) * static_cast<float>(done + got) / static_cast<float>(frames);
        Accumulate(out + static_cast<size_t>(done) * outChannels, block_.data(), got, outChannels, g0, g1);
        done += got;
        // A short block means the clip has ended or cannot be read. What was mixed so far stays in
        // the buffer, and the voice is stopped and rewound below.
        if (got < want) {
            ended = true;
            break;
        }
    }
    lastGain_ = target;
    if (ended) {
        state_ = State::Stopped;
        Rewind(0);
    }
}

}  // namespace engine
