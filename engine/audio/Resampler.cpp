/*
 * Pulls input from a Source on demand and converts it with libswresample until the requested
 * output is filled or the input and the converter's tail run out. Configure must succeed before
 * Process yields anything. Once a pull returns nothing, draining_ stays set and the source is not
 * asked again until Reset or a rebuild.
 */
#include "engine/audio/Resampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace engine {

Resampler::~Resampler() { swr_free(&context_); }

bool Resampler::Configure(int channels, int inputRate, int outputRate) {
    // Matching settings keep the context, and with it the buffered samples, so repeated calls do
    // not interrupt the sound.
    if (context_ && channels == channels_ && inputRate == inputRate_ && outputRate == outputRate_) return true;
    swr_free(&context_);
    // Zeroed settings go with the freed context, so a failed build leaves nothing that looks
    // configured.
    channels_ = inputRate_ = outputRate_ = 0;
    if (channels <= 0 || inputRate <= 0 || outputRate <= 0) return false;
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    int result = swr_alloc_set_opts2(&context_, &layout, AV_SAMPLE_FMT_FLT, outputRate, &layout, AV_SAMPLE_FMT_FLT,
                                     inputRate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    if (result < 0 || !context_ || swr_init(context_) < 0) {
        swr_free(&context_);
        return false;
    }
    channels_ = channels;
    inputRate_ = inputRate;
    outputRate_ = outputRate;
    draining_ = false;
    input_.assign(static_cast<size_t>(kChunkFrames) * channels, 0.0f);
    return true;
}

int Resampler::Process(float* out, int frames, Source& source) {
    if (!context_) return 0;
    int produced = 0;
    while (produced < frames) {
        uint8_t* outPlane = reinterpret_cast<uint8_t*>(out + static_cast<size_t>(produced) * channels_);
        const int room = frames - produced;
        int got = 0;
        if (!draining_) {
            // Ask for about what the remaining output needs, so little piles up inside.
            int64_t need = static_cast<int64_t>(room) * inputRate_ / outputRate_ + 1;
            // For 512 frames of room at 44100 to 48000 Hz, need is 470 + 1 = 471. The upper clamp
            // matches the size of input_.
            int want = static_cast<int>(std::clamp<int64_t>(need, 1, kChunkFrames));
            int pulled = source.Pull(input_.data(), want);
            if (pulled > 0) {
                const uint8_t* inPlane = reinterpret_cast<const uint8_t*>(input_.data());
                got = swr_convert(context_, &outPlane, room, &inPlane, pulled);
            } else {
                // Null input tells swr_convert to flush. A zero result here does not end the loop;
                // the next pass drains again and stops on its own zero.
                draining_ = true;
                got = swr_convert(context_, &outPlane, room, nullptr, 0);
            }
        } else {
            got = swr_convert(context_, &outPlane, room, nullptr, 0);
            if (got == 0) break;
        }
        if (got < 0) break;
        produced += got;
    }
    return produced;
}

int64_t Resampler::DelayInputFrames() const {
    if (!context_) return 0;
    // The delay is measured in units of 1/inputRate_ s, which makes the result input frames.
    return swr_get_delay(context_, inputRate_);
}

void Resampler::Reset() {
    if (!context_) return;
    // Closing discards the buffered samples but keeps the options, so init can restart with the
    // same layout and rates.
    swr_close(context_);
    swr_init(context_);
    draining_ = false;
}

}  // namespace engine
