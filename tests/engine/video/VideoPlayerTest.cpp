/*
 * Plays short clips, made when a test runs, through a VideoPlayer and checks picture, timing,
 * sound and errors. Time moves only when a test calls Step or Advance, so each expected frame
 * follows from the number of steps and the clip's frame rate. The red level of a clip's picture
 * tells which frame is showing, and a capturing sink collects the mixed sound in place of a
 * device. Damaged or missing files must end in one reported error and a stopped player.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/CaptureAudioSink.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/platform/Process.h"
#include "engine/video/VideoDecoder.h"
#include "testing/support/VideoFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using engine::Engine;
using engine::Entity;
using engine::VideoPlayer;
using pbtest::MakeVideoClip;
using pbtest::VideoClip;

namespace {

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        auto sink = std::make_unique<engine::CaptureAudioSink>(48000, 2);
        // The audio system takes ownership of the sink on the next line, so this plain pointer is
        // kept for reading the samples and must not be deleted here.
        capture = sink.get();
        engine::AudioSystem::Instance().SetSink(std::move(sink));
        // Volume and pause belong to the shared audio system, so they are set explicitly and a
        // test does not depend on what ran before it.
        engine::AudioSystem::Instance().SetVolume(1.0f);
        engine::AudioSystem::Instance().SetPaused(false);
    }
    void TearDown() override {
        Engine::Instance().Reset();
        engine::AudioSystem::Instance().Shutdown();
    }

    // Only sets the path. Opening the file is left to Prepare or Play, so a test can subscribe to
    // events first.
    VideoPlayer* NewPlayer(const std::string& path) {
        Entity* e = Entity::Create("screen");
        auto* player = e->AddBehaviour<VideoPlayer>();
        player->SetUrl(path);
        return player;
    }

    // The red of the middle pixel of the frame in the player's texture.
    static int MiddleRed(const VideoPlayer& p) {
        return p.texture()->GetPixel32(p.width() / 2, p.height() / 2).r;
    }

    engine::CaptureAudioSink* capture = nullptr;
};

TEST_F(VideoPlayerTest, ShowsEveryFrameInTurnAtItsTimeAndFinishesOnce) {
    const std::string path = MakeVideoClip({});
    ASSERT_FALSE(path.empty()) << "ffmpeg could not make the clip";
    VideoPlayer* player = NewPlayer(path);
    int ends = 0;
    auto sub = player->loopPointReached.Subscribe([&](VideoPlayer&) { ++ends; });
    ASSERT_TRUE(player->Prepare());
    EXPECT_EQ(player->width(), 64);
    EXPECT_EQ(player->height(), 48);
    EXPECT_DOUBLE_EQ(player->frameRate(), 10.0);
    EXPECT_NEAR(MiddleRed(*player), 0, 6) << "the first frame is up once prepared";
    player->Play();
    // 20 engine frames a second: each video frame stays up for two of them.
    std::vector<int64_t> frames;
    std::vector<int> reds;
    // Stops early if playback ends too soon, which the size check after the loop then reports.
    for (int i = 0; i < 19 && player->isPlaying(); ++i) {
        Engine::Instance().Step(0.05f);
        frames.push_back(player->frame());
        reds.push_back(MiddleRed(*player));
    }
    ASSERT_EQ(frames.size(), 19u);
    for (size_t i = 0; i < frames.size(); ++i) {
        // After step i the clock is at (i + 1) * 0.05 s, and a frame lasts 0.1 s. So i = 0 still
        // shows frame 0, i = 1 shows frame 1, and i = 18, at 0.95 s, shows frame 9, the last.
        const int64_t due = static_cast<int64_t>((i + 1) / 2);
        EXPECT_EQ(frames[i], due) << "engine frame " << i;
        EXPECT_NEAR(reds[i], pbtest::VideoStepRed(static_cast<int>(due)), 6) << "engine frame " << i;
    }
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(ends, 0);
    Engine::Instance().Step(0.05f);  // 1.0 s: the last frame has had its time
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(ends, 1);
    // Stepping on past the end must not report it again.
    for (int i = 0; i < 5; ++i) Engine::Instance().Step(0.05f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player->frame(), 9) << "the last frame stays up";
}

TEST_F(VideoPlayerTest, FramesMatchWhatFfmpegItselfDecodes) {
    const VideoClip clip{.width = 96, .height = 64, .fps = 10, .frames = 6};
    const std::string path = MakeVideoClip(clip);
    ASSERT_FALSE(path.empty());
    const std::string raw = pbtest::VideoFolder() / "reference.rgba";
    // Has ffmpeg decode the same clip to bare RGBA pixels with no header, so a frame can be found
    // by its offset alone.
    ASSERT_EQ(engine::Process::Run({"ffmpeg", "-nostdin", "-y", "-hide_banner", "-loglevel", "error", "-i", path, "-f",
                                    "rawvideo", "-pix_fmt", "rgba", raw}),
              0);
    std::ifstream in(raw, std::ios::binary);
    std::vector<uint8_t> reference((std::istreambuf_iterator<char>(in)), {});
    const size_t frameBytes = static_cast<size_t>(clip.width) * clip.height * 4;
    // 96 * 64 * 4 = 24576 bytes a frame, six frames in all. It has to be an ASSERT, because the
    // loops below index into this buffer.
    ASSERT_EQ(reference.size(), frameBytes * clip.frames);

    VideoPlayer* player = NewPlayer(path);
    ASSERT_TRUE(player->Prepare());
    player->Play();
    for (int n = 0; n < clip.frames; ++n) {
        // Frame 0 is already up after Prepare, so time moves only from the second round on.
        // Advance drives the player directly by one frame time, without an engine step.
        if (n > 0) player->Advance(0.1);
        ASSERT_EQ(player->frame(), n);
        std::span<const uint8_t> ours = player->texture()->GetRawTextureData();
        int worst = 0;
        for (int y = 0; y < clip.height; ++y) {
            // ffmpeg writes the top row first; the texture keeps the bottom row first.
            const uint8_t* theirs = reference.data() + frameBytes * n + static_cast<size_t>(clip.height - 1 - y) * clip.width * 4;
            const uint8_t* mine = ours.data() + static_cast<size_t>(y) * clip.width * 4;
            // Keeps the largest difference in any channel of the frame, so one badly wrong pixel
            // cannot hide in an average. The limit of 3 leaves room for rounding in the colour
            // conversion.
            for (int i = 0; i < clip.width * 4; ++i) worst = std::max(worst, std::abs(int(theirs[i]) - int(mine[i])));
        }
        EXPECT_LE(worst, 3) << "frame " << n;
    }
}

TEST_F(VideoPlayerTest, LoopingStartsOverAndReportsEachPass) {
    const std::string path = MakeVideoClip({.frames = 4});
    ASSERT_FALSE(path.empty());
    VideoPlayer* player = NewPlayer(path);
    player->isLooping = true;
    int ends = 0;
    auto sub = player->loopPointReached.Subscribe([&](VideoPlayer&) { ++ends; });
    // Play without Prepare: the player opens the file by itself.
    player->Play();
    std::vector<int64_t> frames;
    for (int i = 0; i < 12; ++i) {
        Engine::Instance().Step(0.1f);
        frames.push_back(player->frame());
    }
    // Four frames of 0.1 s make a pass of 0.4 s. The fourth step reaches its end, shows frame 0
    // again and reports the pass, so twelve steps give three reports.
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0}));
    EXPECT_EQ(ends, 3);
    EXPECT_TRUE(player->isPlaying());
}

// The picture never changes here, so passes have to be counted by time: each 0.1 s step is one
// whole pass, and ten steps give ten reports.
TEST_F(VideoPlayerTest, AOneFrameVideoLoopsOnceAFrameTime) {
    const std::string path = MakeVideoClip({.frames = 1});
    ASSERT_FALSE(path.empty());
    VideoPlayer* player = NewPlayer(path);
    player->isLooping = true;
    int ends = 0;
    auto sub = player->loopPointReached.Subscribe([&](VideoPlayer&) { ++ends; });
    player->Play();
    for (int i = 0; i < 10; ++i) Engine::Instance().Step(0.1f);
    EXPECT_EQ(ends, 10);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), 0);
}

TEST_F(VideoPlayerTest, PauseHoldsThePictureAndStopGoesBackToTheFirstFrame) {
    const std::string path = MakeVideoClip({});
    ASSERT_FALSE(path.empty());
    VideoPlayer* player = NewPlayer(path);
    player->Play();
    for (int i = 0; i < 3; ++i) Engine::Instance().Step(0.1f);
    EXPECT_EQ(player->frame(), 3);
    player->Pause();
    EXPECT_TRUE(player->isPaused());
    for (int i = 0; i < 5; ++i) Engine::Instance().Step(0.1f);
    // The five steps while paused must not count, neither now nor later: after Play the next step
    // shows frame 4, not 9.
    EXPECT_EQ(player->frame(), 3);
    EXPECT_NEAR(MiddleRed(*player), pbtest::VideoStepRed(3), 6);
    player->Play();
    Engine::Instance().Step(0.1f);
    EXPECT_EQ(player->frame(), 4);
    // Kept to compare the pointer after Stop, which must rewind the picture inside the same
    // texture object.
    engine::Texture2D* texture = player->texture();
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->frame(), 0);
    EXPECT_NEAR(MiddleRed(*player), 0, 6);
    EXPECT_EQ(player->texture(), texture) << "materials keep showing the same texture";
    // Disabling the entity stops it too.
    player->Play();
    // Moves on to frame 1 first, so that finding frame 0 below proves a rewind.
    Engine::Instance().Step(0.1f);
    player->entity()->SetActive(false);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->frame(), 0);
}

TEST_F(VideoPlayerTest, TheSoundTrackPlaysThroughTheMixerInStepWithThePicture) {
    const std::string path = MakeVideoClip({.sound = true});
    ASSERT_FALSE(path.empty());
    VideoPlayer* player = NewPlayer(path);
    player->Play();
    ASSERT_TRUE(player->hasAudio());
    // Drops whatever was captured up to here, so the count below covers exactly the five steps.
    capture->Take();
    for (int i = 0; i < 5; ++i) Engine::Instance().Step(0.1f);
    std::vector<float> heard = capture->Take();
    // 0.5 s at 48000 samples a second for two channels gives 48000 floats, left and right
    // interleaved.
    ASSERT_EQ(heard.size(), 48000u / 2 * 2) << "half a second of stereo";
    double sum = 0;
    // Leaves out the first 4800 floats, which are 2400 stereo samples or 50 ms, so that the start
    // of the sound does not lower the measured level.
    for (size_t i = 4800; i < heard.size(); ++i) sum += double(heard[i]) * heard[i];
    const double rms = std::sqrt(sum / double(heard.size() - 4800));
    // A sine's RMS is its peak divided by the square root of 2, here about 0.088.
    EXPECT_NEAR(rms, 0.125 / std::sqrt(2.0), 0.02) << "ffmpeg's sine is at 1/8";
    // Sound and picture keep separate clocks, which may differ by at most half a video frame.
    EXPECT_NEAR(player->audioVoice().time(), player->time(), 0.05);
    player->Pause();
    capture->Take();
    Engine::Instance().Step(0.1f);
    std::vector<float> paused = capture->Take();
    double loud = 0;
    // Uses the peak instead of the RMS, so even a short click after pausing would fail.
    for (float s : paused) loud = std::max(loud, double(std::fabs(s)));
    EXPECT_LT(loud, 1e-4) << "a paused video is silent";
}

// The file is made when its case runs, not when the table is built. As make is a plain function
// pointer, the lambdas in the table cannot capture anything.
struct BadFile {
    const char* name;
    std::string (*make)();
    const char* says;  // part of the message
};

std::string WriteFile(const std::string& name, const std::string& bytes) { return pbtest::VideoFolder().Write(name, bytes); }

// Writes the first part of a file as a new one: 0.6 of 1000 bytes keeps the first 600. The source
// stays unchanged.
std::string Prefix(const std::string& source, const std::string& name, double fraction) {
    std::ifstream in(source, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return WriteFile(name, bytes.substr(0, static_cast<size_t>(bytes.size() * fraction)));
}

// The place of an MP4's index decides when a cut file fails. With the index at the end, the cut
// removes it and the file cannot be opened. With it at the front, opening can succeed and the
// missing data shows up only while playing.
const BadFile kBadFiles[] = {
    {"missing", [] { return pbtest::VideoFolder() / "no-such-video.mp4"; }, "could not be opened"},
    {"empty", [] { return WriteFile("empty.mp4", ""); }, "Video file"},
    {"text", [] { return WriteFile("notes.mp4", std::string(4000, 'x')); }, "Video file"},
    {"sound only", [] {
         // A valid media file holding only half a second of sine tone, so what fails is the search
         // for a picture, not the reading of the file.
         const std::string path = pbtest::VideoFolder() / "sound.m4a";
         engine::Process::Run({"ffmpeg", "-nostdin", "-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                               "sine=duration=0.5", "-c:a", "aac", path});
         return path;
     },
     "no picture track"},
    {"cut short, index at the end", [] { return Prefix(MakeVideoClip({.sound = true}), "cut-end.mp4", 0.6); }, "Video file"},
    {"cut short, index at the front",
     [] { return Prefix(MakeVideoClip({.sound = true, .faststart = true}), "cut-front.mp4", 0.6); },
     "Video file"},
    {"cut short webm", [] { return Prefix(MakeVideoClip({.extension = "webm"}), "cut.webm", 0.5); }, "Video file"},
};

TEST_F(VideoPlayerTest, BrokenFilesGiveAnErrorNamingTheFileAndNeverCrash) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        const std::string path = bad.make();
        ASSERT_FALSE(path.empty());
        VideoPlayer* player = NewPlayer(path);
        std::vector<std::string> errors;
        // Subscribed before Play, since a file that cannot be opened reports its error during that
        // call.
        auto sub = player->errorReceived.Subscribe([&](VideoPlayer&, const std::string& m) { errors.push_back(m); });
        engine::LogCapture log;
        player->Play();
        // At most 3 s of video time, so a player that never gives up fails the checks below and
        // does not hang the test.
        for (int i = 0; i < 30 && player->isPlaying(); ++i) Engine::Instance().Step(0.1f);
        // Exactly one, and an ASSERT because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << "one error, from opening or from playing on";
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(bad.says), std::string::npos) << errors[0];
        EXPECT_TRUE(log.Contains(path));
        EXPECT_FALSE(player->isPlaying());
        // A failure during playback must also drop the prepared state, not merely stop the clock.
        EXPECT_FALSE(player->isPrepared());
    }
}

// An empty path is refused by Prepare itself, with a return of false and a log message.
TEST_F(VideoPlayerTest, AVideoWithoutAFileSaysWhatToSet) {
    VideoPlayer* player = NewPlayer("");
    engine::LogCapture log;
    EXPECT_FALSE(player->Prepare());
    EXPECT_TRUE(log.Contains("has no video file to play"));
}

}  // namespace
