#pragma once

// Sound files made by ffmpeg at test time in a private temporary folder, and a fresh capture
// sink installed on the audio system for each test.

#include "engine/audio/AudioSystem.h"
#include "engine/audio/CaptureAudioSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Process.h"
#include "testing/servers/TempFolder.h"

namespace audio_test {

// Runs a program with an argument vector (no shell); true when it exits with 0.
inline bool Run(const std::vector<std::string>& args) { return engine::Process::Run(args) == 0; }

// A temporary folder removed when the test process ends.
inline pbtest::TempFolder& SharedDir() {
    static pbtest::TempFolder dir("pb-audio");
    return dir;
}

// What a fixture holds: a sine of `frequency` Hz at ffmpeg's default amplitude 1/8; a stereo
// one carries it at full level on the left and at half level on the right, so swapped or
// mixed-up channels show.
struct Tone {
    std::string codec;     // ffmpeg encoder: libopus, libvorbis, libmp3lame, pcm_s16le, ...
    std::string extension; // opus, ogg, mp3, wav
    int sampleRate = 48000;
    int channels = 1;
    long samples = 48000;  // exact length of the source signal
    int frequency = 440;
};

inline std::string Name(const Tone& t) {
    return t.codec + "-" + std::to_string(t.sampleRate) + "-" + std::to_string(t.channels) + "-" +
           std::to_string(t.samples) + "-" + std::to_string(t.frequency) + "." + t.extension;
}

// Makes (once per process) and returns the path of a fixture; fails the test when ffmpeg fails.
inline std::string MakeTone(const Tone& t) {
    static std::map<std::string, std::string> made;
    std::string name = Name(t);
    auto found = made.find(name);
    if (found != made.end()) return found->second;
    std::string path = SharedDir().path() + "/" + name;
    bool ok = Run({"ffmpeg", "-nostdin", "-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                   "sine=frequency=" + std::to_string(t.frequency) + ":sample_rate=" + std::to_string(t.sampleRate),
                   "-af", "atrim=end_sample=" + std::to_string(t.samples) + (t.channels == 2 ? ",pan=stereo|c0=c0|c1=0.5*c0" : ""),
                   "-ac", std::to_string(t.channels), "-c:a", t.codec, path});
    EXPECT_TRUE(ok) << "ffmpeg could not make " << name;
    if (!ok) return {};
    made[name] = path;
    return path;
}

// The level of channel `channel` of a tone: 1/8, halved on the right of a stereo one.
inline double ToneAmplitude(const Tone& t, int channel) { return (t.channels == 2 && channel == 1) ? 0.0625 : 0.125; }

inline std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = SharedDir().path() + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline double Rms(const float* samples, size_t count) {
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
    return count ? std::sqrt(sum / count) : 0.0;
}

// Installs a capture sink for the test and puts the null sink back afterwards.
class CaptureFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto sink = std::make_unique<engine::CaptureAudioSink>(48000, 2);
        capture = sink.get();
        engine::AudioSystem::Instance().SetSink(std::move(sink));
        engine::AudioSystem::Instance().SetVolume(1.0f);
        engine::AudioSystem::Instance().SetPaused(false);
    }
    void TearDown() override { engine::AudioSystem::Instance().Shutdown(); }

    // Pulls `frames` frames and returns them (interleaved stereo).
    std::vector<float> Pull(int frames) {
        capture->Take();
        capture->Pull(frames);
        return capture->Take();
    }

    engine::CaptureAudioSink* capture = nullptr;
};

}  // namespace audio_test
