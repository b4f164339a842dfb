#pragma once

#include <string>

namespace engine {

// The FFmpeg libraries print to stderr on their own; the video classes report every failure
// themselves (naming the file), so the libraries are kept quiet once, before the first open.
class FfmpegLog {
public:
    static void Quiet();
    // A readable text for an FFmpeg error code ("Invalid data found when processing input").
    static std::string Describe(int error);
};

}  // namespace engine
