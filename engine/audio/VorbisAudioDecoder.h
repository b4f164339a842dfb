#pragma once

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/ByteSource.h"

namespace engine {

struct VorbisState;

// Ogg Vorbis through vorbisfile, reading from a ByteSource.
class VorbisAudioDecoder final : public AudioDecoder {
public:
    static std::unique_ptr<AudioDecoder> Open(std::unique_ptr<ByteSource> source, std::string* error);
    ~VorbisAudioDecoder() override;

    Format format() const override { return Format::Vorbis; }
    int channels() const override { return channels_; }
    int frequency() const override { return frequency_; }
    int64_t lengthFrames() const override { return length_; }
    int Read(float* out, int frames) override;
    bool Seek(int64_t frame) override;

private:
    VorbisAudioDecoder() = default;
    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<VorbisState> state_;
    int channels_ = 0;
    int frequency_ = 0;
    int64_t length_ = -1;
};

}  // namespace engine
