/*
 * Declares a Vorbis decoder that is built through Open, which returns null on failure and
 * otherwise takes over the source.
 */
#pragma once

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/ByteSource.h"

namespace engine {

struct VorbisState;

// Ogg Vorbis through vorbisfile, reading from a ByteSource.
class VorbisAudioDecoder final : public AudioDecoder {
public:
    static std::unique_ptr<AudioDecoder> Open(std::unique_ptr<ByteSource> source, std::string* error);
    // Defined in the .cpp, because deleting state_ needs the complete VorbisState.
    ~VorbisAudioDecoder() override;

    int Read(float* out, int frames) override;
    bool Seek(int64_t frame) override;

private:
    VorbisAudioDecoder();
    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<VorbisState> state_;
};

}  // namespace engine
