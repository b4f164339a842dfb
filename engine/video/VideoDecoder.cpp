/*
 * Decodes the picture track of a video file one frame at a time. Decode puts the next frame into
 * waiting_ with its time, Present moves it to shown_, and ConvertShown writes the shown frame as
 * RGBA. Keeping the two apart lets a caller look at a frame's time before replacing the picture on
 * show. Failures are kept in error_, after which Decode and Rewind refuse to go on.
 */
#include "engine/video/VideoDecoder.h"

#include "engine/video/FfmpegLog.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace engine {

namespace {

// Pictures larger than this are refused: a damaged header must not make us allocate gigabytes.
constexpr int kMaxSide = 8192;

}  // namespace

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, std::string* error) {
    FfmpegLog::Quiet();
    std::unique_ptr<VideoDecoder> d(new VideoDecoder);
    d->path_ = path;
    auto fail = [&](const std::string& what, int code) -> std::unique_ptr<VideoDecoder> {
        d->Fail(what, code);
        if (error) *error = d->error_;
        return nullptr;
    };
    const AVCodec* codec = nullptr;
    std::string what;
    int rc = 0;
    // Only the picture track's packets are wanted here; the sound is read by its own decoder.
    if (!FfmpegLog::OpenTrack(path, AVMEDIA_TYPE_VIDEO, &d->format_, &d->stream_, &codec, what, rc)) return fail(what, rc);
    // A negative stream_ is itself the error code of the track search, so the message gains the
    // library's reason.
    if (d->stream_ < 0 || !codec) return fail("holds no picture track this player can decode", d->stream_);
    // No decoder is asked for here, so this tells only that a sound track exists, not that it can
    // be decoded.
    d->hasAudio_ = av_find_best_stream(d->format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    AVStream* stream = d->format_->streams[d->stream_];

    d->codec_ = avcodec_alloc_context3(codec);
    if (!d->codec_) return fail("could not get a decoder", AVERROR(ENOMEM));
    rc = avcodec_parameters_to_context(d->codec_, stream->codecpar);
    if (rc < 0) return fail("has picture settings the decoder refuses", rc);
    // Pictures up to 1280 x 720 decode well within a frame on one core; more decoder threads would
    // only add their start-up and frames of delay (and compete with the rasteriser's). Larger
    // ones take as many as the library thinks fit.
    const int64_t pixels = static_cast<int64_t>(stream->codecpar->width) * stream->codecpar->height;
    // The test is on the pixel count, so an upright 720 x 1280 picture also gets one thread. 0
    // lets the library choose.
    d->codec_->thread_count = pixels <= 1280 * 720 ? 1 : 0;
    rc = avcodec_open2(d->codec_, codec, nullptr);
    if (rc < 0) return fail("could not start its picture decoder", rc);
    d->width_ = d->codec_->width;
    d->height_ = d->codec_->height;
    if (d->width_ <= 0 || d->height_ <= 0 || d->width_ > kMaxSide || d->height_ > kMaxSide)
        return fail("declares a picture of " + std::to_string(d->width_) + " x " + std::to_string(d->height_) +
                        " pixels (at most " + std::to_string(kMaxSide) + " a side)",
                    0);

    d->timeBase_ = av_q2d(stream->time_base);
    d->startPts_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // The average rate is preferred, then the library's estimate; 0 means unknown, and
    // FrameSeconds checks for it.
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    d->frameRate_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        d->duration_ = static_cast<double>(stream->duration) * d->timeBase_;
    else if (d->format_->duration > 0)
        d->duration_ = static_cast<double>(d->format_->duration) / AV_TIME_BASE;
    // 0 means the container gives no count, which turns off the cut-short check in Decode.
    d->frameCount_ = stream->nb_frames > 0 ? stream->nb_frames : 0;

    d->packet_ = av_packet_alloc();
    d->waiting_ = av_frame_alloc();
    d->shown_ = av_frame_alloc();
    if (!d->packet_ || !d->waiting_ || !d->shown_) return fail("could not get decoding buffers", AVERROR(ENOMEM));
    return d;
}

VideoDecoder::~VideoDecoder() {
    sws_freeContext(scaler_);
    av_frame_free(&shown_);
    av_frame_free(&waiting_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
}

// Returns false so that bool methods can fail with a single return statement.
bool VideoDecoder::Fail(const std::string& what, int code) {
    error_ = "Video file " + path_ + " " + what;
    if (code < 0) error_ += " (" + FfmpegLog::Describe(code) + ")";
    error_ += "; make the video again (for example with ffmpeg) or choose another file";
    return false;
}

// Seconds from the start of the track: with a time base of 1/90000 and startPts_ 900, a timestamp
// of 4500 gives 0.04. A frame without any timestamp is placed by its number. Decode has already
// counted it, hence the minus 1: the 26th frame at 25 per second lands on 1.0.
double VideoDecoder::FrameSeconds(const AVFrame& frame) const {
    int64_t pts = frame.best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = frame.pts;
    if (pts == AV_NOPTS_VALUE) return frameRate_ > 0 ? static_cast<double>(decodedFrames_ - 1) / frameRate_ : 0.0;
    return std::max(0.0, static_cast<double>(pts - startPts_) * timeBase_);
}

// Fetches the next frame into waiting_. A frame not yet presented is dropped, so a caller can skip
// pictures by calling this again. The decoder is asked for output first and fed a packet only when
// it has none, since one packet need not give exactly one frame.
VideoDecoder::Result VideoDecoder::Decode() {
    if (!error_.empty()) return Result::Error;
    hasWaiting_ = false;
    av_frame_unref(waiting_);
    while (true) {
        int rc = avcodec_receive_frame(codec_, waiting_);
        if (rc == 0) {
            // ConvertShown sizes its buffer and scaler from width_ and height_, so a frame of
            // another size must not get through.
            if (waiting_->width != width_ || waiting_->height != height_) {
                av_frame_unref(waiting_);
                Fail("changes its picture size in the middle", 0);
                return Result::Error;
            }
            ++decodedFrames_;
            hasWaiting_ = true;
            waitingTime_ = FrameSeconds(*waiting_);
            return Result::Frame;
        }
        if (rc == AVERROR_EOF) {
            // The container counted its frames: fewer came out, so the file was cut short.
            if (frameCount_ > 0 && decodedFrames_ < frameCount_) {
                Fail("breaks off after " + std::to_string(decodedFrames_) + " of its " + std::to_string(frameCount_) +
                         " frames (the file looks cut short)",
                     0);
                return Result::Error;
            }
            return Result::End;
        }
        if (rc != AVERROR(EAGAIN)) {
            Fail("has a picture that does not decode", rc);
            return Result::Error;
        }
        if (draining_) return Result::End;
        // The decoder wants more input: the next packet of the picture track.
        while (true) {
            rc = av_read_frame(format_, packet_);
            if (rc == AVERROR_EOF) {
                draining_ = true;
                // The null packet makes the decoder release the frames it held back for
                // reordering; without it the last pictures would be lost.
                avcodec_send_packet(codec_, nullptr);
                break;
            }
            if (rc < 0) {
                Fail("could not be read on", rc);
                return Result::Error;
            }
            if (packet_->stream_index != stream_) {
                av_packet_unref(packet_);
                continue;
            }
            rc = avcodec_send_packet(codec_, packet_);
            // The decoder keeps its own reference to the data, so the packet can be released at
            // once and reused.
            av_packet_unref(packet_);
            if (rc < 0 && rc != AVERROR(EAGAIN)) {
                Fail("has a damaged picture packet", rc);
                return Result::Error;
            }
            break;
        }
    }
}

bool VideoDecoder::Present() {
    if (!hasWaiting_) return false;
    av_frame_unref(shown_);
    // Moving hands over the picture without copying pixels and leaves waiting_ empty. shown_ has
    // to be released first, because the move overwrites it without freeing.
    av_frame_move_ref(shown_, waiting_);
    hasWaiting_ = false;
    hasShown_ = true;
    shownTime_ = waitingTime_;
    return true;
}

// The buffer must be exactly width x height x 4 bytes, and a frame must have been presented;
// otherwise nothing is written.
bool VideoDecoder::ConvertShown(std::span<uint8_t> rgba) {
    const size_t stride = static_cast<size_t>(width_) * 4;
    if (!hasShown_ || rgba.size() != stride * static_cast<size_t>(height_)) return false;
    // The scaler is kept between frames and rebuilt only when the pixel format changes.
    if (!scaler_ || scalerFormat_ != shown_->format) {
        sws_freeContext(scaler_);
        scaler_ = sws_getContext(width_, height_, static_cast<AVPixelFormat>(shown_->format), width_, height_,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        scalerFormat_ = shown_->format;
        if (!scaler_) return Fail("has a pixel layout that cannot be turned into RGBA", 0);
    }
    // Rows go in from the last one up with a negative stride: textures keep the bottom row first.
    uint8_t* dst[4] = {rgba.data() + stride * static_cast<size_t>(height_ - 1), nullptr, nullptr, nullptr};
    // For a 2 x 3 picture the stride is 8: the top row goes to byte 16, the next to 8 and the last
    // to 0.
    int dstStride[4] = {-static_cast<int>(stride), 0, 0, 0};
    sws_scale(scaler_, shown_->data, shown_->linesize, 0, height_, dst, dstStride);
    return true;
}

// Goes back to the first frame for another pass. shown_ is left alone, so the last picture stays
// available until the next Present.
bool VideoDecoder::Rewind() {
    if (!error_.empty()) return false;
    int rc = av_seek_frame(format_, stream_, startPts_, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) return Fail("could not go back to its start", rc);
    // The flush takes the decoder out of its drained state; without it no packet would be accepted
    // after the end was reached.
    avcodec_flush_buffers(codec_);
    av_frame_unref(waiting_);
    hasWaiting_ = false;
    draining_ = false;
    // Counting must restart, or a second pass would add to the first and hide a file that breaks
    // off early.
    decodedFrames_ = 0;
    return true;
}

}  // namespace engine
