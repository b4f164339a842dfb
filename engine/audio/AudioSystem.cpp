/*
 * Mixes the registered voices into the buffers a sink asks for. A realtime sink calls Render from
 * its own thread, while the others are driven by AdvanceFrame at the end of each engine frame once
 * AttachToEngine has run. Voices join and leave the list under the same lock that Render holds
 * while mixing. When a new sink fails to open, a null sink takes over, so the system is not left
 * without an output.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioVoice.h"
#include "engine/audio/NullAudioSink.h"
#include "engine/audio/SdlAudioSink.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

AudioSystem& AudioSystem::Instance() {
    // Never destroyed: voices owned by other static objects may still leave it at exit.
    static AudioSystem* instance = new AudioSystem;
    return *instance;
}

AudioSystem::AudioSystem() {
    sink_ = std::make_unique<NullAudioSink>();
    sink_->Open(*this);
}

bool AudioSystem::SetSink(std::unique_ptr<AudioSink> sink) {
    // Not under the lock: closing a device waits for its callback, which takes the lock.
    if (sink_) sink_->Close();
    sink_.reset();
    bool opened = sink && sink->Open(*this);
    if (opened) {
        sink_ = std::move(sink);
    } else {
        if (sink) Log::Warning(std::string("Audio: the ") + sink->name() + " output did not open; sound goes nowhere");
        sink_ = std::make_unique<NullAudioSink>();
        sink_->Open(*this);
    }
    return opened;
}

bool AudioSystem::OpenDevice() { return SetSink(std::make_unique<SdlAudioSink>()); }

void AudioSystem::Render(float* out, int frames, int channels, int sampleRate) {
    if (frames <= 0) return;
    // Voices add to the buffer, so it must start at zero. Clearing it before the pause test also
    // makes a paused system deliver silence.
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * channels);
    if (paused()) return;
    // Read once, so that all voices in this buffer get the same master level.
    const float master = volume();
    std::lock_guard lock(mutex_);
    for (AudioVoice* voice : voices_) voice->MixInto(out, frames, channels, sampleRate, master);
}

void AudioSystem::AdvanceFrame(double unscaledSeconds) {
    if (sink_ && !sink_->realtime()) sink_->AdvanceFrame(unscaledSeconds);
}

void AudioSystem::SetVolume(float volume) {
    if (std::isnan(volume)) return;
    volume_.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

int AudioSystem::voiceCount() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void AudioSystem::Shutdown() { SetSink(std::make_unique<NullAudioSink>()); }

void AudioSystem::AttachToEngine() {
    if (attached_) return;
    attached_ = true;
    Engine& engine = Engine::Instance();
    // Capturing this is valid for the whole run because the single instance is never destroyed.
    engine.onEndOfFrame.Add([this] { AdvanceFrame(Time::unscaledDeltaTime()); });
    engine.onApplicationPause.Add([this](bool paused) { SetPaused(paused); });
}

void AudioSystem::Register(AudioVoice* voice) {
    std::lock_guard lock(mutex_);
    voices_.push_back(voice);
}

void AudioSystem::Unregister(AudioVoice* voice) {
    // Waits for a running Render to finish, so once this function returns the mixing thread no
    // longer reaches the voice and its memory can go.
    std::lock_guard lock(mutex_);
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

}  // namespace engine
