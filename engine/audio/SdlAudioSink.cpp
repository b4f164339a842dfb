/*
 * Plays the mix through an SDL device whose callback renders straight into SDL's buffer. Open
 * starts the audio subsystem, opens the device, adopts the rate and channel count it reports, and
 * only then starts playback. Close undoes those steps in reverse and can be called in any state,
 * so Open, its failure path and the destructor all use it.
 */
#include "engine/audio/SdlAudioSink.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

SdlAudioSink::SdlAudioSink(int sampleRate, int channels, int bufferFrames)
    : sampleRate_(sampleRate), channels_(channels), bufferFrames_(bufferFrames) {}

SdlAudioSink::~SdlAudioSink() { Close(); }

bool SdlAudioSink::Open(AudioSystem& system) {
    // Reopening first releases any earlier device, which keeps subsystem starts and quits paired.
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no audio driver (") + SDL_GetError() + ")");
        return false;
    }
    subsystem_ = true;
    // Set before the device exists, so a callback never finds it unset while the device is
    // running.
    system_ = &system;
    SDL_AudioSpec want{};
    want.freq = sampleRate_;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(channels_);
    want.samples = static_cast<Uint16>(bufferFrames_);
    want.callback = [](void* user, Uint8* stream, int length) { Callback(user, stream, length); };
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the rate and buffer size may differ from the request. SDL converts the sample format
    // and channel count itself, so the callback can rely on float samples.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        Log::Warning(std::string("Audio: no output device (") + SDL_GetError() + ")");
        Close();
        return false;
    }
    // The device may run at another rate, for instance 44100 when 48000 was asked for, and the mix
    // must be rendered at the real one.
    sampleRate_ = have.freq;
    channels_ = have.channels;
    // SDL opens devices paused, so the fields above are settled before the first callback reads
    // them.
    SDL_PauseAudioDevice(device_, 0);
    Log::Info("Audio: " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + " device, " +
              std::to_string(sampleRate_) + " Hz, " + std::to_string(channels_) + " channels");
    return true;
}

void SdlAudioSink::Close() {
    // Closing the device waits for a callback in progress, so nothing mixes into us afterwards.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    system_ = nullptr;
}

void SdlAudioSink::Callback(void* user, uint8_t* stream, int length) {
    auto* sink = static_cast<SdlAudioSink*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    // length is in bytes: 8192 bytes of stereo float are 1024 frames.
    const int frames = length / static_cast<int>(sizeof(float) * sink->channels_);
    if (!sink->system_) {
        // SDL does not clear the buffer before the callback, so silence has to be written
        // explicitly.
        std::fill(out, out + length / sizeof(float), 0.0f);
        return;
    }
    sink->system_->Render(out, frames, sink->channels_, sink->sampleRate_);
    // Voices add up; the device wants -1..1.
    for (int i = 0; i < frames * sink->channels_; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
