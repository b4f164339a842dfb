#pragma once

#include "engine/audio/AudioSink.h"

#include <cstdint>

namespace engine {

// The sound card through SDL2. SDL's audio thread calls back for each device buffer and the
// callback mixes it (AudioSystem::Render). The device's own rate is taken as the output rate
// (resampling stays in our mixer, which is exact; SDL's converter would drift).
class SdlAudioSink : public AudioSink {
public:
    explicit SdlAudioSink(int sampleRate = 48000, int channels = 2, int bufferFrames = 1024);
    ~SdlAudioSink() override;

    const char* name() const override { return "sdl"; }
    bool Open(AudioSystem& system) override;
    void Close() override;
    int sampleRate() const override { return sampleRate_; }
    int channels() const override { return channels_; }
    bool realtime() const override { return true; }

private:
    static void Callback(void* user, uint8_t* stream, int length);

    AudioSystem* system_ = nullptr;
    uint32_t device_ = 0;
    bool subsystem_ = false;
    int sampleRate_;
    int channels_;
    int bufferFrames_;
};

}  // namespace engine
