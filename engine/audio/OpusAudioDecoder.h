#pragma once

#include "engine/audio/AudioDecoder.h"

namespace engine {

// Opus through the plugin entry points (OpusPlugin.h); always 48 kHz.
class OpusAudioDecoder final : public AudioDecoder {
public:
    static std::unique_ptr<AudioDecoder> OpenFile(const std::string& path, std::string* error);
    static std::unique_ptr<AudioDecoder> OpenMemory(const std::vector<uint8_t>& bytes, std::string* error);
    ~OpusAudioDecoder() override;

    Format format() const override { return Format::Opus; }
    int channels() const override { return channels_; }
    int frequency() const override { return 48000; }
    int64_t lengthFrames() const override { return length_; }
    int Read(float* out, int frames) override;
    bool Seek(int64_t frame) override;

private:
    OpusAudioDecoder() = default;
    static std::unique_ptr<AudioDecoder> Adopt(void* handle, int error, int channels, int pcmSize,
                                               std::string* errorText);
    void* handle_ = nullptr;
    int channels_ = 0;
    int64_t length_ = 0;
};

}  // namespace engine
