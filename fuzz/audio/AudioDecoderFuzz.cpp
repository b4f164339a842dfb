// Sound files come from downloaded books: any bytes must open cleanly or be refused, and reading
// and seeking an opened stream must stay within its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const hints[] = {"", "wav", "mp3", "ogg", "opus"};
    const char* hint = hints[size ? data[0] % 5 : 0];
    auto decoder = engine::AudioDecoder::OpenMemory(std::vector<uint8_t>(data, data + size), hint);
    if (!decoder) return 0;
    const int channels = decoder->channels();
    if (channels < 1 || channels > 16) __builtin_trap();
    std::vector<float> buffer(size_t(1024) * size_t(channels));
    // Bounded: a hostile header may claim hours of audio.
    for (int i = 0; i < 64; ++i) {
        if (decoder->Read(buffer.data(), 1024) <= 0) break;
    }
    decoder->Seek(decoder->lengthFrames() / 2);
    decoder->Read(buffer.data(), 1024);
    return 0;
}
