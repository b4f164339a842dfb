/*
 * Checks that an Opus file becomes a playable clip, decoded whole when short and streamed when
 * long, and that its sound matches what opusfile gives for the same file. Tone files are generated
 * for the tests, opened through OpusAudioClip, played by an AudioVoice and pulled from the mixer
 * as samples. The remaining tests cover unloading, also while another thread renders, as well as
 * files that cannot be opened and relative paths.
 */
#include "foundation/sound/OpusAudioClip.h"

#include "engine/audio/AudioVoice.h"
#include "engine/io/Paths.h"
#include "tests/engine/audio/AudioFixtures.h"

#include <opusfile.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

using audio_test::Tone;

namespace {

// What opusfile itself decodes, from `position` on.
std::vector<float> Reference(const std::string& path, int position = 0) {
    int error = 0;
    OggOpusFile* file = op_open_file(path.c_str(), &error);
    EXPECT_TRUE(file);
    std::vector<float> out;
    // EXPECT records the failure but carries on, so a null handle has to be caught here before it
    // is used.
    if (!file) return out;
    op_pcm_seek(file, position);
    // Room for 5760 stereo frames, which is 120 ms at 48 kHz, the longest Opus packet.
    std::vector<float> buffer(11520);
    int got;
    // The count returned is per channel, so it is multiplied by the channel number to get floats.
    // Zero at the end and a negative error both stop the loop.
    while ((got = op_read_float(file, buffer.data(), static_cast<int>(buffer.size()), nullptr)) > 0)
        out.insert(out.end(), buffer.begin(), buffer.begin() + got * op_channel_count(file, -1));
    op_free(file);
    return out;
}

// Counted per channel over the whole file, or -1 if it cannot be opened.
long long OpusfileLength(const std::string& path) {
    int error = 0;
    OggOpusFile* file = op_open_file(path.c_str(), &error);
    long long total = file ? op_pcm_total(file, -1) : -1;
    if (file) op_free(file);
    return total;
}

TEST(OpusAudioClipThreshold, SoundsAboveFiveSecondsStream) {
    struct Case {
        int pcmSize;
        bool streams;
    };
    // Opus decodes at 48000 samples a second, so five seconds are 240000. That exact length is
    // still decoded whole.
    for (const Case& c : {Case{1, false}, Case{239999, false}, Case{240000, false}, Case{240001, true},
                          Case{480000, true}}) {
        EXPECT_EQ(OpusAudioClip::Streams(c.pcmSize), c.streams) << c.pcmSize;
    }
}

TEST(OpusAudioClipThreshold, FiveSecondFileDecodesWholeOneSampleMoreStreams) {
    struct Case {
        long samples;
        bool streamed;
    };
    for (const Case& c : {Case{240000, false}, Case{240001, true}}) {
        std::string path = audio_test::MakeTone({"libopus", "opus", 48000, 1, c.samples});
        ASSERT_FALSE(path.empty());
        // One sample decides the outcome, so the encoded file must have exactly the length asked
        // for.
        ASSERT_EQ(OpusfileLength(path), c.samples);
        OpusAudioClip opus(path);
        ASSERT_EQ(opus.error, 0);
        ASSERT_TRUE(opus.audioClip());
        EXPECT_NE(opus.opus, nullptr);
        EXPECT_EQ(opus.audioClip()->isStreamed(), c.streamed) << c.samples;
        EXPECT_EQ(opus.audioClip()->samples(), c.samples);
        EXPECT_EQ(opus.audioClip()->name(), "test");
        EXPECT_EQ(opus.audioClip()->frequency(), 48000);
        EXPECT_TRUE(OpusAudioClip::opusInitialized);
    }
}

using OpusAudioClipPlayback = audio_test::CaptureFixture;

// Decoded or streamed, what is heard is what opusfile decodes: from the start and after a seek.
TEST_F(OpusAudioClipPlayback, HeardSamplesAreOpusfilesOwn) {
    // One second is decoded whole, while 300000 samples, 6.25 seconds, are streamed.
    for (long samples : {48000L, 300000L}) {
        std::string path = audio_test::MakeTone({"libopus", "opus", 48000, 2, samples});
        ASSERT_FALSE(path.empty());
        OpusAudioClip opus(path);
        ASSERT_TRUE(opus.audioClip());
        EXPECT_EQ(opus.audioClip()->channels(), 2);
        engine::AudioVoice voice;
        voice.SetClip(opus.audioClip());
        voice.Play();
        std::vector<float> heard = Pull(20000);
        std::vector<float> reference = Reference(path);
        // 20000 frames in stereo are 40000 interleaved floats.
        for (int i = 0; i < 40000; ++i) ASSERT_NEAR(heard[i], reference[i], 1e-6) << samples << " at " << i;
        // The position counts frames, not floats, which is why the reference is offset by 31000 *
        // 2.
        voice.SetTimeSamples(31000);
        heard = Pull(4000);
        // A decoded clip was decoded in one run; a streamed one seeks the decoder, which primes
        // itself again from an earlier page, so its samples are opusfile's after the same seek.
        std::vector<float> after = opus.audioClip()->isStreamed()
                                       ? Reference(path, 31000)
                                       : std::vector<float>(reference.begin() + 31000 * 2, reference.end());
        for (int i = 0; i < 8000; ++i) ASSERT_NEAR(heard[i], after[i], 1e-6) << samples << " after seek at " << i;
    }
}

TEST_F(OpusAudioClipPlayback, UnloadSilencesItsSourcesAndClosesTheHandle) {
    std::string path = audio_test::MakeTone({"libopus", "opus", 48000, 1, 300000});
    ASSERT_FALSE(path.empty());
    OpusAudioClip opus(path);
    // This reference keeps the clip object alive past Unload, so its destroyed state can be
    // checked.
    auto clip = opus.audioClip();
    ASSERT_TRUE(clip);
    engine::AudioVoice voice;
    voice.SetClip(clip);
    voice.Play();
    Pull(1000);
    opus.Unload();
    EXPECT_EQ(opus.opus, nullptr);
    EXPECT_FALSE(opus.audioClip());
    EXPECT_TRUE(clip->isDestroyed());
    // The voice is not stopped by hand. It has to fall silent by itself once its clip is gone.
    for (float v : Pull(1000)) ASSERT_EQ(v, 0.0f);
    EXPECT_FALSE(voice.isPlaying());
    opus.Unload();  // twice is harmless
}

// The device thread streams the clip while the main thread unloads it.
TEST(OpusAudioClipThreads, UnloadWhileTheAudioThreadReads) {
    std::string path = audio_test::MakeTone({"libopus", "opus", 48000, 2, 300000});
    ASSERT_FALSE(path.empty());
    // Shut down so that rendering is left to the thread below, which stands in for the device.
    engine::AudioSystem::Instance().Shutdown();
    std::atomic<bool> done{false};
    std::thread device([&] {
        std::vector<float> block(512 * 2);
        while (!done.load()) engine::AudioSystem::Instance().Render(block.data(), 512, 2, 48000);
    });
    for (int round = 0; round < 20; ++round) {
        OpusAudioClip opus(path);
        engine::AudioVoice voice;
        voice.SetClip(opus.audioClip());
        voice.Play();
        // A new start in each round, up to 171000 and within the clip, makes the unload meet the
        // decoder at varied places.
        voice.SetTimeSamples(round * 9000);
        opus.Unload();
    }
    // Must come before the join, or the render loop would never end.
    done = true;
    device.join();
}

TEST(OpusAudioClipErrors, AFileThatIsNotOpusGivesAnErrorAndNoClip) {
    std::string wav = audio_test::MakeTone({"pcm_s16le", "wav", 8000, 1, 800});
    ASSERT_FALSE(wav.empty());
    // Covers a file that does not exist and one that is valid audio in another format.
    for (const std::string& path : {audio_test::SharedDir().path() + "/missing.opus", wav}) {
        OpusAudioClip opus(path);
        EXPECT_NE(opus.error, 0) << path;
        EXPECT_FALSE(opus.audioClip()) << path;
        EXPECT_EQ(opus.opus, nullptr) << path;
    }
}

TEST(OpusAudioClipErrors, RelativePathsNameFilesAmongTheAssets) {
    std::string path = audio_test::MakeTone({"libopus", "opus", 48000, 1, 4800});
    ASSERT_FALSE(path.empty());
    std::string assets = audio_test::SharedDir().path() + "/app-assets";
    std::filesystem::create_directories(assets);
    // Overwriting lets the test run again on a shared folder that already holds the copy.
    std::filesystem::copy_file(path, assets + "/click.opus", std::filesystem::copy_options::overwrite_existing);
    engine::Paths::SetAssetsPath(assets);
    // While the flag is true, the new assets path would not be picked up.
    OpusAudioClip::opusInitialized = false;  // hand the folder over again
    OpusAudioClip inside("click.opus");
    EXPECT_EQ(inside.error, 0);
    EXPECT_TRUE(inside.audioClip());
    OpusAudioClip outside("../" + std::filesystem::path(path).filename().string());
    EXPECT_NE(outside.error, 0);
    // The path is global, so it is put back for the tests that follow.
    engine::Paths::Reset();
}

}  // namespace
