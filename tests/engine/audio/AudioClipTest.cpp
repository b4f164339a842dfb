/*
 * Checks audio clips from creation through sample access, streaming and destruction to loading
 * from files. Clips fed by callbacks get a counting ramp, so the value of a sample tells which
 * position it came from, and a misplaced or repeated read shows up as a wrong number. For streamed
 * clips the callbacks also write to a log that the test holds, which shows when the clip read and
 * when it sought. Positions and lengths count frames, while buffers count floats, one for each
 * channel of a frame.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using engine::AudioClip;

namespace {

TEST(AudioClipCreate, InvalidShapesGiveNoClip) {
    // The capture has to exist before the clips are tried, or their messages would be missed.
    engine::LogCapture log;
    struct Case {
        int length, channels, frequency;
        bool stream;
    };
    // Each case breaks one rule: length, channel count or frequency. The last has valid parts, but
    // 0x7fffffff frames of 2 channels come to 4294967294 samples, more than an int holds.
    for (const Case& c : {Case{0, 1, 48000, false}, Case{-5, 1, 48000, true}, Case{100, 0, 48000, false},
                          Case{100, AudioClip::kMaxChannels + 1, 48000, false}, Case{100, 2, 0, true},
                          Case{100, 2, -44100, false}, Case{0x7fffffff, 2, 48000, false}}) {
        EXPECT_FALSE(AudioClip::Create("bad", c.length, c.channels, c.frequency, c.stream))
            << c.length << " " << c.channels << " " << c.frequency;
    }
    // Seven cases, so at least one message naming the clip for each on average.
    EXPECT_GE(log.Count("AudioClip \"bad\""), 7);
}

// A decoded clip made from a reader asks it for the whole length at creation, in order.
TEST(AudioClipCreate, DecodedClipReadsItsWholeLengthAtCreation) {
    // Counts floats, not frames: 10000 frames of 2 channels end at 20000.
    int next = 0;
    int calls = 0;
    auto clip = AudioClip::Create("ramp", 10000, 2, 22050, false, [&](float* data, int length) {
        ++calls;
        for (int i = 0; i < length; ++i) data[i] = static_cast<float>(next++);
    });
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->isStreamed());
    EXPECT_EQ(next, 20000);
    // The data is asked for in several pieces, so a reader has to remember where it stopped.
    EXPECT_GT(calls, 1);
    std::vector<float> data(20000);
    ASSERT_TRUE(clip->GetData(data, 0));
    // Whole numbers this small are exact in a float, so plain equality is enough.
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(data[i], static_cast<float>(i));
    EXPECT_FLOAT_EQ(clip->length(), 10000.0f / 22050.0f);
}

TEST(AudioClipData, GetAndSetStayInsideTheClip) {
    auto clip = AudioClip::Create("pcm", 100, 2, 48000, false);
    ASSERT_TRUE(clip);
    struct Case {
        size_t floats;
        int offset;
        bool ok;
    };
    // The offset is in frames and the size in floats. Four floats are two frames: from 98 they end
    // at 100 and fit, from 99 they would end at 101 and are refused. An empty buffer at the very
    // end is still accepted.
    for (const Case& c : {Case{200, 0, true}, Case{4, 98, true}, Case{4, 99, false}, Case{2, 100, false},
                          Case{0, 100, true}, Case{2, -1, false}, Case{202, 0, false}}) {
        std::vector<float> buffer(c.floats, 0.25f);
        EXPECT_EQ(clip->SetData(buffer, c.offset), c.ok) << c.floats << "@" << c.offset;
        EXPECT_EQ(clip->GetData(buffer, c.offset), c.ok) << c.floats << "@" << c.offset;
    }
    auto stream = AudioClip::Create("stream", 100, 1, 48000, true, [](float*, int) {});
    std::vector<float> one(1);
    // A streamed clip refuses both calls, even for a range that lies inside its length.
    EXPECT_FALSE(stream->GetData(one, 0));
    EXPECT_FALSE(stream->SetData(one, 0));
}

// What the stream's callbacks did; cursor is the frame the next read starts from.
struct StreamLog {
    std::vector<int> seeks;
    int reads = 0;
    int cursor = 0;
};

// The callbacks hold the log by reference, so it must outlive the clip; the tests declare it first
// for that reason. Frame n holds n in channel 0 and n + 0.5 in channel 1, so frame 500 reads 500,
// 500.5.
std::shared_ptr<AudioClip> RampStream(StreamLog& log, int length, int channels, bool fillShort = false) {
    return AudioClip::Create(
        "stream", length, channels, 48000, true,
        [&log, channels, fillShort](float* data, int floats) {
            ++log.reads;
            int frames = floats / channels;
            if (fillShort) frames /= 2;  // a reader that delivers only half of what was asked
            for (int f = 0; f < frames; ++f)
                for (int c = 0; c < channels; ++c) data[f * channels + c] = static_cast<float>(log.cursor + f) + 0.5f * c;
            // Moves on by the full amount asked for, even when only half of it was filled.
            log.cursor += floats / channels;
        },
        [&log](int position) {
            log.seeks.push_back(position);
            log.cursor = position;
        });
}

TEST(AudioClipStream, ReadsInOrderSeekOnlyWhenThePositionJumps) {
    StreamLog log;
    auto clip = RampStream(log, 1000, 2);
    ASSERT_TRUE(clip);
    std::vector<float> out(200 * 2);
    struct Step {
        int64_t position;
        int frames;
        int expectedFrames;
        std::vector<int> seeksAfter;
    };
    // The steps share one clip, so each starts where the last one ended, and the expected seeks
    // add up. After 50 frames from 500 the stream stands at 550, so 990 is a jump; the ten frames
    // read there leave it at 1000, so the next step needs no seek.
    const Step steps[] = {
        {0, 100, 100, {}},          // a fresh stream stands at 0
        {100, 100, 100, {}},        // continuing needs no seek
        {500, 50, 50, {500}},       // a jump seeks first
        {990, 100, 10, {500, 990}}, // the read stops at the end
        {1000, 10, 0, {500, 990}},  // nothing past it
        {0, 10, 10, {500, 990, 0}},
    };
    for (const Step& s : steps) {
        int got = clip->Read(s.position, out.data(), s.frames);
        ASSERT_EQ(got, s.expectedFrames) << s.position;
        EXPECT_EQ(log.seeks, s.seeksAfter) << s.position;
        for (int f = 0; f < got; ++f) {
            ASSERT_EQ(out[f * 2], static_cast<float>(s.position + f));
            ASSERT_EQ(out[f * 2 + 1], static_cast<float>(s.position + f) + 0.5f);
        }
    }
}

TEST(AudioClipStream, WhatAShortReaderLeavesIsSilence) {
    StreamLog log;
    auto clip = RampStream(log, 1000, 1, /*fillShort=*/true);
    // Filled with 7 beforehand, so the zeros checked below must have been written by the read.
    std::vector<float> out(100, 7.0f);
    // The count covers the silent part too: 100 frames, though the reader delivered 50.
    ASSERT_EQ(clip->Read(0, out.data(), 100), 100);
    for (int f = 0; f < 50; ++f) EXPECT_EQ(out[f], static_cast<float>(f));
    for (int f = 50; f < 100; ++f) EXPECT_EQ(out[f], 0.0f) << f;
}

TEST(AudioClipDestroy, NoCallbackRunsAfterDestroy) {
    StreamLog log;
    auto clip = RampStream(log, 1000, 1);
    std::vector<float> out(10);
    ASSERT_EQ(clip->Read(0, out.data(), 10), 10);
    // The shared pointer still holds the object, so it can be asked about its state after this.
    clip->Destroy();
    EXPECT_TRUE(clip->isDestroyed());
    EXPECT_FALSE(AudioClip::IsAlive(clip));
    int reads = log.reads;
    // Position 500 would be a jump from 10, so on a live clip this would call both the seek and
    // the read callback.
    EXPECT_EQ(clip->Read(500, out.data(), 10), 0);
    EXPECT_EQ(log.reads, reads);
    EXPECT_TRUE(log.seeks.empty());

    auto pcm = AudioClip::Create("pcm", 10, 1, 48000, false);
    pcm->Destroy();
    std::vector<float> data(10);
    EXPECT_FALSE(pcm->GetData(data, 0));
    EXPECT_EQ(pcm->Read(0, data.data(), 10), 0);
    EXPECT_FALSE(AudioClip::IsAlive(nullptr));
}

TEST(AudioClipLoad, StreamedAndDecodedFilesGiveTheSameSamples) {
    for (const audio_test::Tone& tone : {audio_test::Tone{"libvorbis", "ogg", 44100, 2, 20000},
                                         audio_test::Tone{"libmp3lame", "mp3", 44100, 1, 20000},
                                         audio_test::Tone{"pcm_s16le", "wav", 44100, 2, 20000},
                                         audio_test::Tone{"libopus", "opus", 48000, 1, 20000}}) {
        std::string path = audio_test::MakeTone(tone);
        ASSERT_FALSE(path.empty());
        std::string error;
        auto decoded = AudioClip::LoadFromFile(path, false, &error);
        ASSERT_TRUE(decoded) << error;
        auto streamed = AudioClip::LoadFromFile(path, true, &error);
        ASSERT_TRUE(streamed) << error;
        EXPECT_FALSE(decoded->isStreamed());
        EXPECT_TRUE(streamed->isStreamed());
        // The clip takes the file's name without its extension, cut at the last dot.
        EXPECT_EQ(decoded->name(), audio_test::Name(tone).substr(0, audio_test::Name(tone).rfind('.')));
        EXPECT_EQ(streamed->samples(), decoded->samples());
        EXPECT_EQ(streamed->channels(), tone.channels);
        std::vector<float> a(decoded->samples() * decoded->channels()), b(a.size());
        ASSERT_EQ(decoded->Read(0, a.data(), decoded->samples()), decoded->samples());
        ASSERT_EQ(streamed->Read(0, b.data(), streamed->samples()), streamed->samples());
        // Compared exactly, with no tolerance, for the lossy formats as well: streaming must give
        // the same samples as decoding at once.
        EXPECT_EQ(a, b) << path;
    }
}

TEST(AudioClipLoad, BadBytesGiveNoClipAndAReason) {
    std::string error;
    EXPECT_FALSE(AudioClip::LoadFromMemory({1, 2, 3, 4}, "junk", "wav", false, &error));
    EXPECT_FALSE(error.empty());
    // Cleared so that the second failure has to supply its own reason.
    error.clear();
    EXPECT_FALSE(AudioClip::LoadFromFile(audio_test::SharedDir().path() + "/nothing.wav", false, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
