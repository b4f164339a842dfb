#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> WavWriter::Encode(std::span<const float> samples, int channels, int sampleRate) {
    channels = std::max(channels, 1);
    // The RIFF sizes are 32-bit: a longer run keeps its first four gigabytes.
    const size_t maxSamples = (0xffffffffu - 44u) / 2u / static_cast<size_t>(channels) * static_cast<size_t>(channels);
    const size_t count = std::min(samples.size() / static_cast<size_t>(channels) * static_cast<size_t>(channels), maxSamples);
    const uint32_t dataBytes = static_cast<uint32_t>(count * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<uint32_t>(channels));
    Put32(out, static_cast<uint32_t>(sampleRate));
    Put32(out, static_cast<uint32_t>(sampleRate) * static_cast<uint32_t>(channels) * 2);
    Put16(out, static_cast<uint32_t>(channels) * 2);
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (size_t i = 0; i < count; ++i) {
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
    }
    return out;
}

}  // namespace engine
