#pragma once

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/ByteSource.h"

namespace engine {

// RIFF WAVE: integer PCM of 8, 16, 24 or 32 bits and IEEE float of 32 or 64 bits, plain or in the
// extensible format. The data chunk is taken at the size the file really holds.
class WavAudioDecoder final : public AudioDecoder {
public:
    static std::unique_ptr<AudioDecoder> Open(std::unique_ptr<ByteSource> source, std::string* error);

    int Read(float* out, int frames) override;
    bool Seek(int64_t frame) override;

private:
    enum class Encoding { Integer, Float };
    WavAudioDecoder() : AudioDecoder(Format::Wav) {}
    std::unique_ptr<ByteSource> source_;
    Encoding encoding_ = Encoding::Integer;
    int bytesPerSample_ = 0;
    int64_t dataStart_ = 0;
    int64_t position_ = 0;
    uint8_t buffer_[4096];
};

}  // namespace engine
