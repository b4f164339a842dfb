/*
 * Appends each mixed block to one growing interleaved buffer, which Take swaps out, leaving an
 * empty one behind.
 */
#include "engine/audio/CaptureAudioSink.h"

#include <cstddef>

namespace engine {

std::vector<float> CaptureAudioSink::Take() {
    std::vector<float> out;
    out.swap(captured_);
    return out;
}

void CaptureAudioSink::Consume(const float* samples, int frames) {
    captured_.insert(captured_.end(), samples, samples + static_cast<std::size_t>(frames) * channels());
}

}  // namespace engine
