#pragma once

#include "engine/audio/NullAudioSink.h"

#include <vector>

namespace engine {

// A null sink that keeps what it mixed, for tests: pull N frames (or let each engine frame pull
// its share) and read the interleaved samples back.
class CaptureAudioSink : public NullAudioSink {
public:
    explicit CaptureAudioSink(int sampleRate = 48000, int channels = 2) : NullAudioSink(sampleRate, channels) {}

    const char* name() const override { return "capture"; }

    const std::vector<float>& captured() const { return captured_; }
    int capturedFrames() const { return static_cast<int>(captured_.size() / channels()); }
    // Returns what was captured so far and starts afresh.
    std::vector<float> Take();

protected:
    void Consume(const float* samples, int frames) override;

private:
    std::vector<float> captured_;
};

}  // namespace engine
