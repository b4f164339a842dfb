/*
 * Wraps the FFmpeg calls that both video decoders share: silencing the log, turning error codes
 * into text and opening a file on one track.
 */
#include "engine/video/FfmpegLog.h"

#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace engine {

void FfmpegLog::Quiet() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string FfmpegLog::Describe(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // A negative result means the library has no text for this code.
    if (av_strerror(error, text, sizeof text) < 0) return "unknown decoding failure";
    return text;
}

bool FfmpegLog::OpenTrack(const std::string& path, int mediaType, AVFormatContext** format, int* stream,
                          const AVCodec** codec, std::string& what, int& code) {
    code = avformat_open_input(format, path.c_str(), nullptr, nullptr);
    if (code < 0) {
        what = "could not be opened";
        return false;
    }
    // From here on a failure leaves *format open, so the caller has to close it; both decoders do
    // that in their destructors.
    code = avformat_find_stream_info(*format, nullptr);
    if (code < 0) {
        what = "has no readable stream list";
        return false;
    }
    *codec = nullptr;
    *stream = av_find_best_stream(*format, static_cast<AVMediaType>(mediaType), -1, -1, codec, 0);
    if (*stream >= 0)
        for (unsigned i = 0; i < (*format)->nb_streams; ++i)
            if (static_cast<int>(i) != *stream) (*format)->streams[i]->discard = AVDISCARD_ALL;
    return true;
}

}  // namespace engine
