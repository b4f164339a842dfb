#pragma once

#include <cstdint>
#include <vector>

struct SwrContext;

namespace engine {

// Sample-rate conversion of interleaved float frames through libswresample, which keeps the
// exact ratio: a second of input always becomes a second of output, with no drift.
class Resampler {
public:
    // What the resampler pulls its input from.
    class Source {
    public:
        virtual ~Source() = default;
        // Up to maxFrames frames into out; 0 means the input has ended.
        virtual int Pull(float* out, int maxFrames) = 0;
    };

    Resampler() = default;
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Builds the converter when the layout or a rate differs from the current one; a change
    // drops what was buffered. False when the converter cannot be made.
    bool Configure(int channels, int inputRate, int outputRate);
    bool configured() const { return context_ != nullptr; }
    int inputRate() const { return inputRate_; }
    int outputRate() const { return outputRate_; }

    // Produces up to `frames` output frames into out. Fewer means the input has ended and the
    // converter's tail has been drained.
    int Process(float* out, int frames, Source& source);
    // Input frames taken from the source but not yet heard in the output.
    int64_t DelayInputFrames() const;
    // Forgets buffered input and any drained state; the configuration stays.
    void Reset();

private:
    static constexpr int kChunkFrames = 512;
    SwrContext* context_ = nullptr;
    int channels_ = 0;
    int inputRate_ = 0;
    int outputRate_ = 0;
    bool draining_ = false;
    std::vector<float> input_;
};

}  // namespace engine
