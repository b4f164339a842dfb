#pragma once

#include <string>

struct AVCodec;
struct AVFormatContext;

namespace engine {

// The FFmpeg libraries print to stderr on their own; the video classes report every failure
// themselves (naming the file), so the libraries are kept quiet once, before the first open.
class FfmpegLog {
public:
    static void Quiet();
    // A readable text for an FFmpeg error code ("Invalid data found when processing input").
    static std::string Describe(int error);

    // Opens `path` into `*format`, reads its track list and picks the best track of `mediaType`
    // (an AVMediaType) into `*stream` and `*codec`, switching every other track off so that only
    // its packets are read. A file without such a track still opens: `*stream` is then negative.
    // False when the file cannot be opened or read, with `what` ("could not be opened", ...) and
    // the library's `code` for the caller's message.
    static bool OpenTrack(const std::string& path, int mediaType, AVFormatContext** format, int* stream,
                          const AVCodec** codec, std::string& what, int& code);
};

}  // namespace engine
