#pragma once

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/ByteSource.h"

struct mpg123_handle_struct;

namespace engine {

// MPEG audio layer III through mpg123 (gapless: encoder delay and padding are trimmed).
class Mp3AudioDecoder final : public AudioDecoder {
public:
    static std::unique_ptr<AudioDecoder> Open(std::unique_ptr<ByteSource> source, std::string* error);
    ~Mp3AudioDecoder() override;

    int Read(float* out, int frames) override;
    bool Seek(int64_t frame) override;

private:
    Mp3AudioDecoder() : AudioDecoder(Format::Mp3) {}
    std::unique_ptr<ByteSource> source_;
    mpg123_handle_struct* handle_ = nullptr;
};

}  // namespace engine
