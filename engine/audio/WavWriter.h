#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Mixed sound as a plain 16-bit PCM WAV file (what sound tools read without asking), for runs
// that keep what they played. Samples are interleaved floats, clipped to -1..1.
class WavWriter {
public:
    static std::vector<uint8_t> Encode(std::span<const float> samples, int channels, int sampleRate);
};

}  // namespace engine
