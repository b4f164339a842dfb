#pragma once

#include "engine/audio/AudioDecoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace engine {

// The sound track of a video file as an audio decoder, so the mixer streams it like any other
// clip (AudioClip::FromDecoder with stream on). It opens the file on its own, apart from the
// picture decoder, because the mixer reads it on the audio thread. Samples come out as
// interleaved floats at the track's own rate.
class VideoAudioDecoder final : public AudioDecoder {
public:
    // Null, with the reason in *error, when the file has no sound track or it does not open.
    static std::unique_ptr<VideoAudioDecoder> Open(const std::string& path, std::string* error = nullptr);
    ~VideoAudioDecoder() override;

    int Read(float* out, int frames) override;
    bool Seek(int64_t frame) override;

private:
    VideoAudioDecoder() : AudioDecoder(Format::Unknown) {}
    bool Refill();  // decodes the next frame of sound into pending_; false at the end or on an error

    std::string path_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* resampler_ = nullptr;
    int stream_ = -1;
    bool ended_ = false;
    std::vector<float> pending_;  // converted samples not handed out yet
    size_t pendingAt_ = 0;        // floats of pending_ already handed out
    int64_t skipFrames_ = 0;      // after a seek: frames still to drop before the wanted one
};

}  // namespace engine
