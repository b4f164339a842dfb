/*
 * Builds a complete WAV file in memory: a 44-byte header followed by 16-bit little-endian PCM.
 * Encode trims the input to whole frames, sizes the buffer once and fills both parts in place.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Little-endian fields written in place: the header is laid out once, at its full size.
void Put16(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
    Put16(at, v & 0xffff);
    Put16(at + 2, v >> 16);
}

}  // namespace

std::vector<uint8_t> WavWriter::Encode(std::span<const float> samples, int channels, int sampleRate) {
    channels = std::max(channels, 1);
    // The RIFF sizes are 32-bit: a longer run keeps its first four gigabytes.
    const size_t maxSamples = (0xffffffffu - 44u) / 2u / static_cast<size_t>(channels) * static_cast<size_t>(channels);
    // Rounding down to whole frames drops a lone last sample: 7 samples in stereo give 6.
    const size_t count = std::min(samples.size() / static_cast<size_t>(channels) * static_cast<size_t>(channels), maxSamples);
    const uint32_t dataBytes = static_cast<uint32_t>(count * 2);
    std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
    uint8_t* h = out.data();
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 + dataBytes.
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, static_cast<uint32_t>(channels));
    Put32(h + 24, static_cast<uint32_t>(sampleRate));
    Put32(h + 28, static_cast<uint32_t>(sampleRate) * static_cast<uint32_t>(channels) * 2);
    Put16(h + 32, static_cast<uint32_t>(channels) * 2);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
    for (size_t i = 0; i < count; ++i) {
        // NaN and infinities become silence, as lround has no defined result for them. Scaling by
        // 32767 is symmetric: -1.0 gives -32767, and 0.5 gives 16384 after rounding 16383.5.
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        Put16(h + 44 + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
    }
    return out;
}

}  // namespace engine
