/*
 * Stands in for a device by turning elapsed engine time into a whole number of frames and
 * rendering them in blocks. AdvanceFrame and direct Pull calls share one block buffer, which Open
 * sizes; before Open or after Close, Pull does nothing.
 */
#include "engine/audio/NullAudioSink.h"

#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

NullAudioSink::NullAudioSink(int sampleRate, int channels)
    : sampleRate_(sampleRate > 0 ? sampleRate : 48000), channels_(std::clamp(channels, 1, 8)) {}

bool NullAudioSink::Open(AudioSystem& system) {
    system_ = &system;
    owed_ = 0.0;
    block_.assign(static_cast<size_t>(kBlockFrames) * channels_, 0.0f);
    return true;
}

void NullAudioSink::Close() { system_ = nullptr; }

void NullAudioSink::AdvanceFrame(double seconds) {
    // Written as a negation so that NaN is rejected too.
    if (!(seconds > 0.0)) return;
    owed_ += seconds * sampleRate_;
    // A hair of slack so frame times that sum to a whole second give the whole second's frames.
    double whole = std::floor(owed_ + 1e-6);
    // At 48000 Hz, 0.0101 s is 484.8 frames: 484 are pulled and 0.8 stays owed.
    owed_ -= whole;
    Pull(static_cast<int>(std::min(whole, 1e9)));
}

void NullAudioSink::Pull(int frames) {
    if (!system_) return;
    while (frames > 0) {
        int n = std::min(frames, kBlockFrames);
        system_->Render(block_.data(), n, channels_, sampleRate_);
        Consume(block_.data(), n);
        frames -= n;
    }
}

}  // namespace engine
