/*
 * Declares a decoder that exclusively owns one plugin handle. The constructor is private, so
 * instances come from the two static open functions, by way of Adopt, and a finished decoder holds
 * a handle that opened without error.
 */
#pragma once

#include "engine/audio/AudioDecoder.h"

namespace engine {

// Opus through the plugin entry points (OpusPlugin.h); always 48 kHz.
class OpusAudioDecoder final : public AudioDecoder {
public:
    static std::unique_ptr<AudioDecoder> OpenFile(const std::string& path, std::string* error);
    static std::unique_ptr<AudioDecoder> OpenMemory(const std::vector<uint8_t>& bytes, std::string* error);
    ~OpusAudioDecoder() override;

    int Read(float* out, int frames) override;
    bool Seek(int64_t frame) override;

private:
    OpusAudioDecoder() : AudioDecoder(Format::Opus) { frequency_ = 48000; }
    static std::unique_ptr<AudioDecoder> Adopt(void* handle, int error, int channels, int pcmSize,
                                               std::string* errorText);
    void* handle_ = nullptr;
};

}  // namespace engine
