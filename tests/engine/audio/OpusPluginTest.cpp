/*
 * Checks the Opus plugin's open, read, seek and close calls against opusfile decoding the same
 * generated tones. `ReferenceFrom` gets the expected samples through a decoder of its own, so the
 * plugin's read position cannot affect them. Positions and `pcmSize` count samples per channel,
 * while read sizes and read results count interleaved floats; mixing the two units breaks the
 * stereo cases. The asset folder is set without a handle, so it applies to later opens too, and
 * the test that sets it clears it again.
 */
#include "engine/audio/OpusPlugin.h"

#include "tests/engine/audio/AudioFixtures.h"

#include <opusfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

using audio_test::Tone;

namespace {

const Tone kMono{"libopus", "opus", 48000, 1, 48000};
const Tone kStereo{"libopus", "opus", 48000, 2, 30000};

// The reference: what opusfile itself decodes from `position` on.
std::vector<float> ReferenceFrom(const std::string& path, int position, int floats) {
    // `position` is in samples per channel but `floats` counts interleaved values: 100 floats of a
    // stereo stream are 50 samples of time.
    int error = 0;
    OggOpusFile* file = op_open_file(path.c_str(), &error);
    EXPECT_TRUE(file);
    std::vector<float> out;
    if (!file) return out;
    EXPECT_EQ(op_pcm_seek(file, position), 0);
    std::vector<float> buffer(11520);
    int channels = op_channel_count(file, -1);
    while (static_cast<int>(out.size()) < floats) {
        int got = op_read_float(file, buffer.data(), static_cast<int>(buffer.size()), nullptr);
        if (got <= 0) break;
        // opusfile returns samples per channel, so the number of floats written is that times the
        // channel count.
        out.insert(out.end(), buffer.begin(), buffer.begin() + got * channels);
    }
    // The last packet can overshoot the request and is trimmed. A stream that ends early gives a
    // shorter vector, which is why callers compare sizes before samples.
    out.resize(std::min<size_t>(out.size(), floats));
    op_free(file);
    return out;
}

// The -1 defaults are values no successful open reports, so a 0 found later was written by the
// plugin.
struct Opened {
    void* handle = nullptr;
    int channels = -1, pcmSize = -1, seekable = -1, error = -1;
};

Opened Open(const std::string& path) {
    Opened o;
    o.handle = OpusOpenFile(path.c_str(), &o.channels, &o.pcmSize, &o.seekable, &o.error);
    return o;
}

TEST(OpusPlugin, OpenReportsWhatOpusfileCounts) {
    // The 16 kHz tone separates the source rate from the decoded one: opusfile counts at 48 kHz,
    // so half a second is about 24000 samples, not the 8000 that went in.
    for (const Tone& tone : {kMono, kStereo, Tone{"libopus", "opus", 16000, 1, 8000}}) {
        std::string path = audio_test::MakeTone(tone);
        ASSERT_FALSE(path.empty());
        int error = 0;
        OggOpusFile* reference = op_open_file(path.c_str(), &error);
        ASSERT_TRUE(reference);
        Opened o = Open(path);
        ASSERT_TRUE(o.handle);
        EXPECT_EQ(o.error, 0);
        EXPECT_EQ(o.channels, op_channel_count(reference, -1));
        EXPECT_EQ(o.pcmSize, op_pcm_total(reference, -1));
        EXPECT_EQ(o.seekable, op_seekable(reference) ? 1 : 0);
        op_free(reference);
        OpusClose(o.handle);
    }
}

// A read asks for more than one packet: it must still fill the whole buffer from the stream,
// and what lies past the end must be silence, never what the buffer held before.
TEST(OpusPlugin, ReadsFillTheWholeBufferAndPadTheEndWithSilence) {
    for (const Tone& tone : {kMono, kStereo}) {
        std::string path = audio_test::MakeTone(tone);
        ASSERT_FALSE(path.empty());
        Opened o = Open(path);
        ASSERT_TRUE(o.handle);
        const int total = o.pcmSize * o.channels;
        std::vector<float> reference = ReferenceFrom(path, 0, total);
        // A short reference would make the sample loop below index past its end.
        ASSERT_EQ(static_cast<int>(reference.size()), total);

        // Buffer sizes larger than one 20 ms packet, odd ones included.
        std::vector<float> decoded;
        const int sizes[] = {4000 * o.channels, 7 * o.channels, 9600 * o.channels + o.channels};
        // Going at least 100 floats beyond the end forces a read that is partly or wholly padding.
        for (int i = 0; static_cast<int>(decoded.size()) < total + 100; ++i) {
            // NaN marks slots the read did not touch; zeros here would pass for the silence being
            // tested.
            std::vector<float> buffer(sizes[i % 3], std::numeric_limits<float>::quiet_NaN());
            int got = OpusRead(o.handle, buffer.data(), static_cast<int>(buffer.size()));
            // Stereo holds 60000 floats and one round of the three sizes takes 27216. After two
            // rounds 54432 are read, so the next read of 8000 returns 5568 and pads 2432.
            int expected = std::min<int>(static_cast<int>(buffer.size()), std::max(0, total - static_cast<int>(decoded.size())));
            ASSERT_EQ(got, expected) << "read " << i;
            for (float v : buffer) ASSERT_FALSE(std::isnan(v)) << "stale sample left in read " << i;
            for (size_t k = got; k < buffer.size(); ++k) ASSERT_EQ(buffer[k], 0.0f);
            decoded.insert(decoded.end(), buffer.begin(), buffer.end());
        }
        for (int k = 0; k < total; ++k) ASSERT_EQ(decoded[k], reference[k]) << "sample " << k;
        OpusClose(o.handle);
    }
}

TEST(OpusPlugin, ABufferThatSplitsAFrameEndsWithSilence) {
    std::string path = audio_test::MakeTone(kStereo);
    ASSERT_FALSE(path.empty());
    Opened o = Open(path);
    ASSERT_TRUE(o.handle);
    // 101 floats hold 50 stereo frames and half of another. The read returns the 100 whole-frame
    // floats and must overwrite the last 1.0 with silence.
    std::vector<float> buffer(101, 1.0f);
    EXPECT_EQ(OpusRead(o.handle, buffer.data(), 101), 100);
    EXPECT_EQ(buffer[100], 0.0f);
    std::vector<float> reference = ReferenceFrom(path, 0, 100);
    EXPECT_EQ(std::vector<float>(buffer.begin(), buffer.begin() + 100), reference);
    OpusClose(o.handle);
}

TEST(OpusPlugin, SeekMovesTheNextReadToThatSample) {
    std::string path = audio_test::MakeTone(kStereo);
    ASSERT_FALSE(path.empty());
    Opened o = Open(path);
    ASSERT_TRUE(o.handle);
    struct Case {
        int position;
        int expectedStart;  // where the read really begins
    };
    // Jumps go forwards and backwards on one handle, so each seek must drop what the previous read
    // left decoded. -50 is clamped to 0, and 29000 plus 960 samples ends at 29960, just inside the
    // 30000.
    for (const Case& c : {Case{12345, 12345}, Case{0, 0}, Case{29000, 29000}, Case{-50, 0}, Case{1, 1}}) {
        ASSERT_EQ(OpusSeek(o.handle, c.position), 0) << c.position;
        std::vector<float> buffer(960 * o.channels);
        int got = OpusRead(o.handle, buffer.data(), static_cast<int>(buffer.size()));
        std::vector<float> reference = ReferenceFrom(path, c.expectedStart, static_cast<int>(buffer.size()));
        ASSERT_EQ(got, static_cast<int>(reference.size())) << c.position;
        for (int k = 0; k < got; ++k) ASSERT_NEAR(buffer[k], reference[k], 1e-6) << c.position << " sample " << k;
    }
    // At or past the end every later read is silence, until a seek back.
    for (int past : {o.pcmSize, o.pcmSize + 1000}) {
        // Seeking to or past the end still succeeds; the end shows up only as a read that returns
        // 0.
        EXPECT_EQ(OpusSeek(o.handle, past), 0);
        std::vector<float> buffer(500, 1.0f);
        EXPECT_EQ(OpusRead(o.handle, buffer.data(), 500), 0);
        for (float v : buffer) ASSERT_EQ(v, 0.0f);
    }
    EXPECT_EQ(OpusSeek(o.handle, 100), 0);
    std::vector<float> buffer(200);
    // 200 floats are 100 stereo samples, so a full result shows that having reached the end does
    // not stick to the handle.
    EXPECT_EQ(OpusRead(o.handle, buffer.data(), 200), 200);
    OpusClose(o.handle);
}

TEST(OpusPlugin, FailuresGiveAnErrorAndNoHandle) {
    // A valid audio file in another format, so the open has to fail on content and not on a
    // missing path.
    std::string wav = audio_test::MakeTone({"pcm_s16le", "wav", 8000, 1, 800});
    ASSERT_FALSE(wav.empty());
    std::string dir = audio_test::SharedDir().path();
    for (const std::string& path : {dir + "/missing.opus", wav, dir, std::string()}) {
        Opened o = Open(path);
        EXPECT_FALSE(o.handle) << path;
        EXPECT_NE(o.error, 0) << path;
        EXPECT_EQ(o.channels, 0);
        EXPECT_EQ(o.pcmSize, 0);
    }
    // A missing handle reads silence and refuses seeks; closing it is harmless.
    std::vector<float> buffer(16, 1.0f);
    EXPECT_EQ(OpusRead(nullptr, buffer.data(), 16), 0);
    for (float v : buffer) EXPECT_EQ(v, 0.0f);
    EXPECT_NE(OpusSeek(nullptr, 0), 0);
    OpusClose(nullptr);
}

TEST(OpusPlugin, RelativePathsOpenInsideTheAssetFolderOnly) {
    std::string path = audio_test::MakeTone(kMono);
    ASSERT_FALSE(path.empty());
    std::string root = audio_test::SharedDir().path() + "/assets";
    std::filesystem::create_directories(root + "/sounds");
    std::filesystem::copy_file(path, root + "/sounds/tone.opus", std::filesystem::copy_options::overwrite_existing);
    // This copy really exists one level above the root, so refusing `../outside.opus` cannot be
    // put down to a missing file.
    std::filesystem::copy_file(path, audio_test::SharedDir().path() + "/outside.opus",
                               std::filesystem::copy_options::overwrite_existing);

    EXPECT_NE(OpusSetAssetManager((root + "/").c_str()), nullptr);
    struct Case {
        std::string path;
        bool opens;
    };
    // The second path leads to the same file as the first, yet it is refused: a `..` part is
    // rejected even when it stays inside the folder.
    for (const Case& c : {Case{"sounds/tone.opus", true}, Case{"sounds/../sounds/tone.opus", false},
                          Case{"../outside.opus", false}, Case{path, true}}) {
        Opened o = Open(c.path);
        EXPECT_EQ(o.handle != nullptr, c.opens) << c.path;
        EXPECT_EQ(o.error == 0, c.opens) << c.path;
        // Refused cases pass null here, which `OpusClose` accepts.
        OpusClose(o.handle);
    }
    // Null clears the folder and returns null. The same relative path must then fail, which shows
    // the earlier success came from the folder.
    EXPECT_EQ(OpusSetAssetManager(nullptr), nullptr);
    Opened o = Open("sounds/tone.opus");  // relative to the working folder now
    EXPECT_FALSE(o.handle);
    OpusClose(o.handle);
}

TEST(OpusPlugin, MemoryStreamsDecodeLikeTheFile) {
    std::string path = audio_test::MakeTone(kStereo);
    ASSERT_FALSE(path.empty());
    auto bytes = audio_test::ReadBytes(path);
    int channels = 0, pcmSize = 0, seekable = 0, error = -1;
    void* handle = OpusOpenMemory(bytes.data(), static_cast<int>(bytes.size()), &channels, &pcmSize, &seekable, &error);
    ASSERT_TRUE(handle);
    // Assigning the same size reuses the vector's storage, so a plugin still reading from it would
    // meet zeros and the comparison below would fail.
    bytes.assign(bytes.size(), 0);  // the plugin keeps its own copy
    EXPECT_EQ(error, 0);
    EXPECT_EQ(pcmSize, 30000);
    std::vector<float> buffer(pcmSize * channels);
    EXPECT_EQ(OpusRead(handle, buffer.data(), static_cast<int>(buffer.size())), pcmSize * channels);
    EXPECT_EQ(buffer, ReferenceFrom(path, 0, pcmSize * channels));
    OpusClose(handle);
    // `error` is 0 from the successful open, so a nonzero value afterwards must come from this
    // call.
    EXPECT_FALSE(OpusOpenMemory(nullptr, 0, &channels, &pcmSize, &seekable, &error));
    EXPECT_NE(error, 0);
}

}  // namespace
