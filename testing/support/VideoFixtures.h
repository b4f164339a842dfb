#pragma once

// Small videos made by ffmpeg when a test or benchmark first asks for them, in a private folder
// removed when the process ends. Frame n of a "steps" clip is one flat colour, red = 25 * n,
// green 100, blue 200, so a frame shown out of turn is told by its colour.

#include <map>
#include <string>
#include <vector>

#include "engine/platform/Process.h"
#include "testing/servers/TempFolder.h"

namespace pbtest {

struct VideoClip {
    int width = 64;
    int height = 48;
    int fps = 10;
    int frames = 10;
    bool sound = false;     // a 440 Hz sine as long as the picture, AAC
    bool faststart = false; // index at the front of the file (as streamed files have it)
    std::string extension = "mp4";
};

inline TempFolder& VideoFolder() {
    static TempFolder folder("pb-video");
    return folder;
}

inline std::string VideoClipName(const VideoClip& c) {
    return "steps-" + std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + std::to_string(c.fps) + "-" +
           std::to_string(c.frames) + (c.sound ? "-sound" : "") + (c.faststart ? "-fast" : "") + "." + c.extension;
}

// Red of frame n of a "steps" clip.
inline int VideoStepRed(int n) { return 25 * n; }

// The path of the clip, made once per process; empty when ffmpeg failed (the caller fails then).
inline std::string MakeVideoClip(const VideoClip& c) {
    static std::map<std::string, std::string> made;
    const std::string name = VideoClipName(c);
    if (auto found = made.find(name); found != made.end()) return found->second;
    const std::string path = VideoFolder() / name;
    const std::string seconds = std::to_string(static_cast<double>(c.frames) / c.fps);
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi",
                                     "-i",
                                     "color=c=black:s=" + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                         ":r=" + std::to_string(c.fps) + ":d=" + seconds +
                                         ",format=rgb24,geq=r='min(255,25*N)':g='100':b='200'"};
    if (c.sound) {
        args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + seconds});
    }
    if (c.extension == "webm") {
        args.insert(args.end(), {"-c:v", "libvpx", "-b:v", "1M"});
        if (c.sound) args.insert(args.end(), {"-c:a", "libopus"});
    } else {
        args.insert(args.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "10"});
        if (c.sound) args.insert(args.end(), {"-c:a", "aac"});
        if (c.faststart) args.insert(args.end(), {"-movflags", "+faststart"});
    }
    args.push_back(path);
    if (engine::Process::Run(args) != 0) return {};
    made[name] = path;
    return path;
}

}  // namespace pbtest
