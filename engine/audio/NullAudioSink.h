#pragma once

#include "engine/audio/AudioSink.h"

#include <vector>

namespace engine {

// Mixes and discards: sounds play, advance and end in step with the engine clock without any
// device. Also the fallback when no device opens.
class NullAudioSink : public AudioSink {
public:
    explicit NullAudioSink(int sampleRate = 48000, int channels = 2);

    const char* name() const override { return "null"; }
    bool Open(AudioSystem& system) override;
    void Close() override;
    int sampleRate() const override { return sampleRate_; }
    int channels() const override { return channels_; }
    void AdvanceFrame(double seconds) override;

    // Mixes `frames` frames now, whatever the clock says.
    void Pull(int frames);

protected:
    // Receives each mixed block (frames * channels floats).
    virtual void Consume(const float* samples, int frames) { (void)samples, (void)frames; }

private:
    static constexpr int kBlockFrames = 1024;
    AudioSystem* system_ = nullptr;
    int sampleRate_;
    int channels_;
    double owed_ = 0.0;  // fractional frames carried to the next engine frame
    std::vector<float> block_;
};

}  // namespace engine
