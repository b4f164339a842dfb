#pragma once

#include "engine/audio/AudioDecoder.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sound: either decoded PCM held in memory, or a stream whose samples a reader callback
// supplies while it plays. Samples are floats interleaved by channel; positions and lengths
// count samples per channel.
//
// Threads: the mixer reads clips on the audio thread (Read); everything else is main-thread
// API. A clip's own mutex makes a read and Destroy exclusive, so once Destroy returns no
// callback of the clip runs again and whatever it reads from may be released. Clips are held
// by shared pointer (the mixer keeps the clip of a playing voice alive); Object::Destroy on a
// clip is Destroy.
class AudioClip : public Object {
public:
    // Fills `data` (length floats) from the stream's current position, which then advances.
    using PCMReaderCallback = std::function<void(float* data, int length)>;
    // Moves the stream's position to `position` samples per channel.
    using PCMSetPositionCallback = std::function<void(int position)>;

    static constexpr int kMaxChannels = 16;

    // A non-streamed clip with a reader is decoded whole here; without a reader it starts silent
    // (SetData fills it). A streamed clip calls the reader while it plays. Invalid sizes give
    // null with an error logged.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency,
                                             bool stream, PCMReaderCallback pcmReader = {},
                                             PCMSetPositionCallback pcmSetPosition = {});
    // A streamed clip keeps the decoder and reads it while playing; otherwise the whole stream
    // is decoded now (its length is what really decoded, whatever the headers claimed).
    static std::shared_ptr<AudioClip> FromDecoder(std::unique_ptr<AudioDecoder> decoder, std::string name, bool stream,
                                                  std::string* error = nullptr);
    static std::shared_ptr<AudioClip> LoadFromFile(const std::string& path, bool stream = false,
                                                   std::string* error = nullptr);
    static std::shared_ptr<AudioClip> LoadFromMemory(std::vector<uint8_t> bytes, std::string name,
                                                     std::string_view extensionHint = {}, bool stream = false,
                                                     std::string* error = nullptr);

    // Whether a clip reference can play: not null and not destroyed.
    static bool IsAlive(const std::shared_ptr<AudioClip>& clip) { return clip && !clip->isDestroyed(); }

    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int samples() const { return samples_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    float length() const { return static_cast<float>(samples_) / static_cast<float>(frequency_); }
    bool isStreamed() const { return streamed_; }

    // Decoded clips only: copy out / in data.size() floats starting at sample offsetSamples.
    bool GetData(std::span<float> data, int offsetSamples) const;
    bool SetData(std::span<const float> data, int offsetSamples);

    // Releases the samples, the callbacks and any decoder; playing sources fall silent.
    void Destroy();
    bool isDestroyed() const;

    // Mixer side: up to `frames` frames from sample `position` into out (frames * channels
    // floats). Returns the frames written; 0 once destroyed or at the end.
    int Read(int64_t position, float* out, int frames);

protected:
    void RequestDestroy(bool immediate) override;

private:
    AudioClip() = default;

    mutable std::mutex mutex_;
    std::string name_;
    int samples_ = 0;
    int channels_ = 0;
    int frequency_ = 0;
    bool streamed_ = false;
    bool destroyed_ = false;
    std::vector<float> data_;
    PCMReaderCallback reader_;
    PCMSetPositionCallback setPosition_;
    std::unique_ptr<AudioDecoder> decoder_;
    int64_t streamPosition_ = 0;  // where the stream's reader stands now
};

}  // namespace engine
