#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace engine {

// The picture track of one video file, read packet by packet (the file is never held whole) and
// decoded one frame ahead: Decode() fills the waiting frame, Present() makes it the shown one,
// and ConvertShown() turns the shown one into RGBA rows, bottom row first as textures keep them.
//
// Errors name the file and say what went wrong; a file that breaks off (cut short, damaged
// packets) reports an error rather than ending quietly.
class VideoDecoder {
public:
    enum class Result { Frame, End, Error };

    // Null with the reason in *error when the file cannot be read as a video.
    static std::unique_ptr<VideoDecoder> Open(const std::string& path, std::string* error = nullptr);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    const std::string& path() const { return path_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Frames a second as the file declares them (its average rate, else its base rate).
    double frameRate() const { return frameRate_; }
    // Seconds of the picture track; 0 when the file does not tell.
    double duration() const { return duration_; }
    // Frames of the picture track as the file counts them; 0 when it does not tell.
    int64_t frameCount() const { return frameCount_; }
    bool hasAudio() const { return hasAudio_; }

    // Decodes the next frame into the waiting slot. End once the track is through; Error (with
    // error()) when the file breaks off or a packet does not decode.
    Result Decode();
    bool hasWaiting() const { return hasWaiting_; }
    // Seconds from the start at which the waiting frame is due.
    double waitingTime() const { return waitingTime_; }
    // The waiting frame becomes the shown one; false when none waits.
    bool Present();
    double shownTime() const { return shownTime_; }
    // width * height * 4 bytes; false when no frame is shown yet or the size is wrong.
    bool ConvertShown(std::span<uint8_t> rgba);
    // Back to the first frame (nothing shown, nothing waiting).
    bool Rewind();

    const std::string& error() const { return error_; }

private:
    VideoDecoder() = default;
    bool Fail(const std::string& what, int code);
    double FrameSeconds(const AVFrame& frame) const;

    std::string path_;
    std::string error_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* waiting_ = nullptr;
    AVFrame* shown_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int stream_ = -1;
    int width_ = 0;
    int height_ = 0;
    int scalerFormat_ = -1;
    double frameRate_ = 0.0;
    double duration_ = 0.0;
    int64_t frameCount_ = 0;
    int64_t startPts_ = 0;
    double timeBase_ = 0.0;
    bool hasAudio_ = false;
    bool hasWaiting_ = false;
    bool hasShown_ = false;
    bool draining_ = false;
    double waitingTime_ = 0.0;
    double shownTime_ = 0.0;
    int64_t decodedFrames_ = 0;
};

}  // namespace engine
