/*
 * Decodes a video file's sound track into interleaved floats. Open sets up the demuxer, decoder
 * and converter; Read then copies from pending_ and calls Refill whenever that runs dry. Refill
 * pulls packets until a decoded frame yields samples. Seek resets this whole chain and leaves a
 * count of frames for Read to drop. The calls share pending_, pendingAt_ and skipFrames_ without a
 * lock, so they must not overlap.
 */
#include "engine/video/VideoAudioDecoder.h"

#include "engine/audio/AudioClip.h"
#include "engine/video/FfmpegLog.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace engine {

std::unique_ptr<VideoAudioDecoder> VideoAudioDecoder::Open(const std::string& path, std::string* error) {
    FfmpegLog::Quiet();
    std::unique_ptr<VideoAudioDecoder> d(new VideoAudioDecoder);
    d->path_ = path;
    // Returning null also destroys the half-built decoder, whose destructor releases whatever was
    // opened so far. A code of 0 adds no library text to the message.
    auto fail = [&](const std::string& what, int code) -> std::unique_ptr<VideoAudioDecoder> {
        if (error) {
            *error = "Sound of video file " + path + " " + what;
            if (code < 0) *error += " (" + FfmpegLog::Describe(code) + ")";
        }
        return nullptr;
    };
    const AVCodec* codec = nullptr;
    std::string what;
    int rc = 0;
    if (!FfmpegLog::OpenTrack(path, AVMEDIA_TYPE_AUDIO, &d->format_, &d->stream_, &codec, what, rc)) return fail(what, rc);
    if (d->stream_ < 0 || !codec) return fail("is missing: the file has no sound track", 0);
    AVStream* stream = d->format_->streams[d->stream_];
    d->codec_ = avcodec_alloc_context3(codec);
    if (!d->codec_) return fail("could not get a decoder", AVERROR(ENOMEM));
    rc = avcodec_parameters_to_context(d->codec_, stream->codecpar);
    if (rc >= 0) rc = avcodec_open2(d->codec_, codec, nullptr);
    if (rc < 0) return fail("could not start its decoder", rc);
    const int channels = d->codec_->ch_layout.nb_channels;
    if (channels <= 0 || channels > AudioClip::kMaxChannels || d->codec_->sample_rate <= 0)
        return fail("has " + std::to_string(channels) + " channels at " + std::to_string(d->codec_->sample_rate) +
                        " Hz, which the mixer cannot take",
                    0);
    // The copy frees what the destination held first, so it must start out empty.
    AVChannelLayout layout = {};
    av_channel_layout_copy(&layout, &d->codec_->ch_layout);
    // A track that states only its number of channels gets the library's default layout for it,
    // such as stereo for 2.
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&layout, channels);
    // Layout and rate are the same on both sides, so only the sample format changes, to
    // interleaved floats.
    rc = swr_alloc_set_opts2(&d->resampler_, &layout, AV_SAMPLE_FMT_FLT, d->codec_->sample_rate, &layout,
                             d->codec_->sample_fmt, d->codec_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    if (rc >= 0) rc = swr_init(d->resampler_);
    if (rc < 0) return fail("has a sample layout that cannot be turned into floats", rc);
    d->channels_ = channels;
    d->frequency_ = d->codec_->sample_rate;
    // Length is counted in sample frames. The track's own duration comes first; otherwise the
    // container's is used, in units of 1/AV_TIME_BASE second: 2,500,000 at 48000 Hz gives 120000
    // frames.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        d->length_ = av_rescale_q(stream->duration, stream->time_base, AVRational{1, d->frequency_});
    else if (d->format_->duration > 0)
        d->length_ = av_rescale(d->format_->duration, d->frequency_, AV_TIME_BASE);
    d->packet_ = av_packet_alloc();
    d->frame_ = av_frame_alloc();
    if (!d->packet_ || !d->frame_) return fail("could not get decoding buffers", AVERROR(ENOMEM));
    return d;
}

// Each of these calls accepts a null pointer, so this also works when Open gave up halfway.
VideoAudioDecoder::~VideoAudioDecoder() {
    swr_free(&resampler_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
}

// True means pending_ holds at least one sample, which Read relies on to make progress. Once
// ended_ is set, only Seek makes decoding possible again.
bool VideoAudioDecoder::Refill() {
    while (!ended_) {
        int rc = avcodec_receive_frame(codec_, frame_);
        if (rc == 0) {
            // This is an upper bound, used to size the buffer; the second resize trims it to the
            // frames really converted.
            const int outFrames = swr_get_out_samples(resampler_, frame_->nb_samples);
            pending_.resize(static_cast<size_t>(std::max(outFrames, 0)) * channels_);
            uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pending_.data())};
            const int got = swr_convert(resampler_, out, outFrames, const_cast<const uint8_t**>(frame_->extended_data),
                                        frame_->nb_samples);
            av_frame_unref(frame_);
            pending_.resize(static_cast<size_t>(std::max(got, 0)) * channels_);
            pendingAt_ = 0;
            // The converter may hold samples back and return none, so the loop goes on to the next
            // frame.
            if (!pending_.empty()) return true;
            continue;
        }
        if (rc == AVERROR_EOF) break;
        if (rc != AVERROR(EAGAIN)) break;  // a damaged stretch of sound ends the sound; the picture goes on
        rc = av_read_frame(format_, packet_);
        if (rc < 0) {
            // A null packet tells the decoder that input is over. It then hands out the frames it
            // still holds and reports AVERROR_EOF, which ends the loop. A read error is treated
            // like the end of the file.
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
    }
    ended_ = true;
    return false;
}

// Returns the frames written, fewer than asked only when the track has ended. The two positions
// count differently: pendingAt_ in floats, written in frames, hence the factor channels_.
int VideoAudioDecoder::Read(float* out, int frames) {
    int written = 0;
    while (written < frames) {
        if (pendingAt_ >= pending_.size() && !Refill()) break;
        size_t available = (pending_.size() - pendingAt_) / channels_;
        // Frames before the seek target are decoded but not copied. After Seek(1000) with blocks
        // of 1024 frames, the first 1000 are dropped and the other 24 are handed out.
        if (skipFrames_ > 0) {
            const size_t skip = std::min<size_t>(available, static_cast<size_t>(skipFrames_));
            pendingAt_ += skip * channels_;
            skipFrames_ -= static_cast<int64_t>(skip);
            continue;
        }
        const size_t take = std::min<size_t>(available, static_cast<size_t>(frames - written));
        std::memcpy(out + static_cast<size_t>(written) * channels_, pending_.data() + pendingAt_,
                    take * channels_ * sizeof(float));
        pendingAt_ += take * channels_;
        written += static_cast<int>(take);
    }
    return written;
}

bool VideoAudioDecoder::Seek(int64_t frame) {
    // Back to the start and read forward: the sound tracks of picture books are short, and this
    // lands on the exact sample whatever the container's index holds.
    if (av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(format_, -1, INT64_MIN, 0, 0, 0) < 0)
        return false;
    // Without the flush, a decoder that has reached its end would take no more packets, and old
    // sound could leak in after the jump. swr_init likewise drops samples held in the converter.
    avcodec_flush_buffers(codec_);
    swr_init(resampler_);
    pending_.clear();
    pendingAt_ = 0;
    ended_ = false;
    // A negative target counts as the start.
    skipFrames_ = std::max<int64_t>(frame, 0);
    return true;
}

}  // namespace engine
