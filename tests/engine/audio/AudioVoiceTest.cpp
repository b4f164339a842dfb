/*
 * Checks AudioVoice sample by sample, and the audio system around it. Most tests give a voice a
 * clip with known contents, pull frames from the capture sink and compare the output with the
 * clip: constant clips show gain and summing, ramps show which clip frame was heard. State such as
 * position or the end of a sound changes as frames are pulled, so the order of setters, Pull and
 * checks matters. The last tests cover engine frame timing, output sinks that fail or run on their
 * own thread, and voices changed during mixing.
 */
#include "engine/audio/AudioVoice.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SdlAudioSink.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

using engine::AudioClip;
using engine::AudioSystem;
using engine::AudioVoice;

namespace {

// A clip whose every frame holds the given value per channel.
std::shared_ptr<AudioClip> Constant(std::vector<float> frame, int length = 48000, int frequency = 48000) {
    // The channel count is the size of the given frame, so {0.2, -0.4} makes a stereo clip.
    auto clip = AudioClip::Create("constant", length, static_cast<int>(frame.size()), frequency, false);
    std::vector<float> data;
    for (int i = 0; i < length; ++i) data.insert(data.end(), frame.begin(), frame.end());
    clip->SetData(data, 0);
    return clip;
}

// A mono clip whose frame i holds i / 10000, so every output sample tells where it came from.
std::shared_ptr<AudioClip> Ramp(int length, int frequency = 48000) {
    // Values pass 1.0 after frame 10000, so tests that compare samples use positions below that;
    // longer ramps serve only to check positions.
    auto clip = AudioClip::Create("ramp", length, 1, frequency, false);
    std::vector<float> data(length);
    for (int i = 0; i < length; ++i) data[i] = static_cast<float>(i) / 10000.0f;
    clip->SetData(data, 0);
    return clip;
}

// The same float arithmetic as in Ramp, which lets tests compare with exact equality where no
// resampling or gain is involved.
float RampValue(int frame) { return static_cast<float>(frame) / 10000.0f; }

using VoiceMix = audio_test::CaptureFixture;

TEST_F(VoiceMix, VoicesAddUpWithTheirVolumesAndLayouts) {
    struct VoiceSetup {
        std::vector<float> frame;
        float volume;
        bool mute;
    };
    struct Case {
        const char* label;
        std::vector<VoiceSetup> voices;
        float left, right;
    };
    // The third row by numbers: left is 0.5 x 0.5 + 0.2 x 0.25 = 0.3, right is 0.25 - 0.4 x 0.25 =
    // 0.15. In the last row, channels three and four are dropped, not mixed down, or 0.7 would
    // show in the sum.
    const Case cases[] = {
        {"mono_goes_to_both_sides", {{{0.5f}, 1.0f, false}}, 0.5f, 0.5f},
        {"stereo_keeps_its_sides", {{{0.2f, -0.4f}, 1.0f, false}}, 0.2f, -0.4f},
        {"volumes_scale_then_sum", {{{0.5f}, 0.5f, false}, {{0.2f, -0.4f}, 0.25f, false}}, 0.3f, 0.15f},
        {"muted_voice_adds_nothing", {{{0.5f}, 1.0f, false}, {{0.9f, 0.9f}, 1.0f, true}}, 0.5f, 0.5f},
        {"more_than_two_channels_keep_the_first_two", {{{0.1f, 0.2f, 0.7f, 0.7f}, 1.0f, false}}, 0.1f, 0.2f},
    };
    for (const Case& c : cases) {
        // The voices live only for one case; their destruction at the end of the pass keeps them
        // out of the next case's sum.
        std::vector<std::unique_ptr<AudioVoice>> voices;
        for (const VoiceSetup& setup : c.voices) {
            auto voice = std::make_unique<AudioVoice>();
            voice->SetClip(Constant(setup.frame));
            voice->SetVolume(setup.volume);
            voice->SetMute(setup.mute);
            voice->Play();
            voices.push_back(std::move(voice));
        }
        std::vector<float> out = Pull(1500);
        ASSERT_EQ(out.size(), 3000u);
        // Checked from frame 0: a volume set before Play applies at once, without the glide that a
        // change during playback gets.
        for (int f = 0; f < 1500; ++f) {
            ASSERT_NEAR(out[f * 2], c.left, 1e-6) << c.label << " frame " << f;
            ASSERT_NEAR(out[f * 2 + 1], c.right, 1e-6) << c.label << " frame " << f;
        }
    }
}

TEST_F(VoiceMix, ASoundPlaysOnceFromItsStartAndThenEnds) {
    AudioVoice voice;
    voice.SetClip(Ramp(1000));
    voice.Play();
    // Nothing pulled yet: it counts as playing, at position 0.
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_EQ(voice.timeSamples(), 0);
    std::vector<float> first = Pull(300);
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_EQ(voice.timeSamples(), 300);
    EXPECT_FLOAT_EQ(voice.time(), 300.0f / 48000.0f);
    std::vector<float> rest = Pull(1000);
    EXPECT_FALSE(voice.isPlaying());
    // At its natural end the voice rewinds, so the position reads 0 and not 1000.
    EXPECT_EQ(voice.timeSamples(), 0);
    first.insert(first.end(), rest.begin(), rest.end());
    // The two pulls are joined and give 1300 frames: the 1000 of the clip, with no frame lost or
    // repeated where the pulls meet, then 300 of silence.
    for (int f = 0; f < 1300; ++f) {
        float expected = f < 1000 ? RampValue(f) : 0.0f;
        ASSERT_EQ(first[f * 2], expected) << f;
        ASSERT_EQ(first[f * 2 + 1], expected) << f;
    }
    for (float v : Pull(100)) ASSERT_EQ(v, 0.0f);
}

TEST_F(VoiceMix, ALoopingSoundWrapsWithoutAGap) {
    AudioVoice voice;
    voice.SetClip(Ramp(100));
    voice.SetLoop(true);
    voice.Play();
    std::vector<float> out = Pull(1050);
    for (int f = 0; f < 1050; ++f) ASSERT_EQ(out[f * 2], RampValue(f % 100)) << f;
    EXPECT_TRUE(voice.isPlaying());
    // 1050 frames are ten full rounds of 100 and 50 more, so the position counts within the clip
    // and not the total played.
    EXPECT_EQ(voice.timeSamples(), 50);
    // Turning the loop off lets it end at the clip's end.
    voice.SetLoop(false);
    out = Pull(100);
    // Playback stood at frame 50, so output frame 49 is the clip's last, 99, and the next one is
    // silent.
    EXPECT_EQ(out[49 * 2], RampValue(99));
    EXPECT_EQ(out[50 * 2], 0.0f);
    EXPECT_FALSE(voice.isPlaying());
}

TEST_F(VoiceMix, PauseHoldsThePlaceAndUnPauseGoesOn) {
    AudioVoice voice;
    voice.SetClip(Ramp(5000));
    voice.Play();
    Pull(100);
    voice.Pause();
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_TRUE(voice.isPaused());
    for (float v : Pull(400)) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(voice.timeSamples(), 100);
    voice.UnPause();
    EXPECT_TRUE(voice.isPlaying());
    std::vector<float> out = Pull(10);
    // The first sample after the pause is exactly the next clip frame, with no fade in and nothing
    // skipped.
    EXPECT_EQ(out[0], RampValue(100));
    // UnPause on a stopped voice does not start it; Pause on one does nothing.
    voice.Stop();
    // The existing position is gone after Stop, so there is nothing for UnPause to take up again.
    voice.UnPause();
    EXPECT_FALSE(voice.isPlaying());
    voice.Pause();
    EXPECT_FALSE(voice.isPaused());
}

TEST_F(VoiceMix, PositionControlsDecideWherePlayStarts) {
    AudioVoice voice;
    voice.SetClip(Ramp(5000));
    struct Step {
        const char* what;
        std::function<void()> act;
        int expectedFirstFrame;  // the clip frame heard first after the step, -1 for silence
    };
    // The steps run in order on one voice, and each builds on the state the one before left.
    // SetTime(0.05) lands on frame 2400 because 0.05 x 48000 = 2400. Seeks clamp at both ends: -40
    // becomes 0, and 999999 becomes 4999, the last frame of the 5000.
    const Step steps[] = {
        {"play", [&] { voice.Play(); }, 0},
        {"seek while playing", [&] { voice.SetTimeSamples(2000); }, 2000},
        {"play while playing restarts", [&] { voice.Play(); }, 0},
        {"stop rewinds and silences", [&] { voice.Stop(); }, -1},
        {"seek while stopped, then play", [&] { voice.SetTime(0.05f); voice.Play(); }, 2400},
        {"pause, then play restarts", [&] { voice.Pause(); voice.Play(); }, 0},
        {"seek below zero clamps", [&] { voice.SetTimeSamples(-40); }, 0},
        {"seek past the end clamps to the last frame", [&] { voice.SetTimeSamples(999999); }, 4999},
    };
    for (const Step& s : steps) {
        s.act();
        // One frame is enough to tell where playback stands, and it moves the voice on by one, so
        // a restart to 0 differs from simply going on.
        std::vector<float> out = Pull(1);
        float expected = s.expectedFirstFrame < 0 ? 0.0f : RampValue(s.expectedFirstFrame);
        EXPECT_EQ(out[0], expected) << s.what;
    }
    // A voice without a clip takes these calls, stays stopped and reports time 0.
    AudioVoice empty;
    empty.SetTime(1.0f);
    empty.Play();
    EXPECT_FALSE(empty.isPlaying());
    EXPECT_EQ(empty.time(), 0.0f);
}

TEST_F(VoiceMix, MuteSilencesButTimeRunsOn) {
    AudioVoice voice;
    voice.SetClip(Constant({0.5f}));
    voice.SetMute(true);
    voice.Play();
    for (float v : Pull(480)) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(voice.timeSamples(), 480);
    voice.SetMute(false);
    std::vector<float> out = Pull(2000);
    // Only the last of the 2000 frames is checked, since unmuting need not reach the full level on
    // the first one.
    EXPECT_NEAR(out.back(), 0.5f, 1e-6);
}

TEST_F(VoiceMix, VolumeChangesGlideWithoutAJump) {
    AudioVoice voice;
    voice.SetClip(Constant({1.0f}));
    voice.Play();
    // Brings the voice to its full level first, so the change below is made in the middle of a
    // sound.
    Pull(100);
    voice.SetVolume(0.0f);
    // The glide is spread over these 512 frames, a fall of about 0.002 per frame from 1 to 0.
    std::vector<float> out = Pull(512);
    float previous = 1.0f;
    for (int f = 0; f < 512; ++f) {
        ASSERT_LE(out[f * 2], previous) << f;
        // Every frame must be lower than the one before, the first included, and the limit of 0.01
        // below rules out a jump.
        ASSERT_GT(previous - out[f * 2], 0.0f) << f;
        ASSERT_LT(previous - out[f * 2], 0.01f) << f;
        previous = out[f * 2];
    }
    // Exactly 0 at the last frame of the block, so no remainder of the old volume is carried on.
    EXPECT_EQ(out[511 * 2], 0.0f);
    for (float v : Pull(100)) ASSERT_EQ(v, 0.0f);
    // Out-of-range volumes are clamped.
    voice.SetVolume(4.0f);
    EXPECT_EQ(voice.volume(), 1.0f);
    voice.SetVolume(-1.0f);
    EXPECT_EQ(voice.volume(), 0.0f);
}

// Frames until the voice stops, pulling in device-sized blocks.
int FramesUntilEnd(engine::CaptureAudioSink& capture, AudioVoice& voice, std::vector<float>* left = nullptr) {
    int frames = 0;
    // The limit of ten seconds ends the loop for a voice that never stops. The result is a
    // multiple of 480, rounded up to the block in which the end was noticed.
    while (voice.isPlaying() && frames < 10 * 48000) {
        capture.Take();
        capture.Pull(480);
        std::vector<float> out = capture.Take();
        // Only even indices are taken, the left side of the interleaved stereo output.
        if (left)
            for (size_t i = 0; i < out.size(); i += 2) left->push_back(out[i]);
        frames += 480;
    }
    return frames;
}

TEST_F(VoiceMix, OtherRatesAreResampledWithoutDrift) {
    // One second at 44.1 kHz against an output of 48 kHz, so each output frame moves about 0.919
    // clip frames and errors in the step would add up.
    std::string path = audio_test::MakeTone({"pcm_f32le", "wav", 44100, 1, 44100});
    ASSERT_FALSE(path.empty());
    auto clip = AudioClip::LoadFromFile(path);
    ASSERT_TRUE(clip);
    AudioVoice voice;
    voice.SetClip(clip);
    voice.Play();
    Pull(24000);
    // Half a second of output is half a second into the clip, give or take the filter's delay.
    EXPECT_NEAR(voice.time(), 0.5f, 0.001f);
    // Stop rewinds, so the second measurement covers the whole clip from its start.
    voice.Stop();
    voice.Play();
    std::vector<float> left;
    int frames = FramesUntilEnd(*capture, voice, &left);
    // One second of sound lasts one second at the output rate (blocks of 480 frames).
    EXPECT_EQ(frames, 48000 + 480);
    int lastSound = 0;
    int crossings = 0;
    for (size_t i = 1; i < left.size(); ++i) {
        // Remembers the last sample that is clearly not silence. The sound may end up to 40 frames
        // off 48000 for the filter, which is much finer than the block count above.
        if (std::fabs(left[i]) > 1e-4) lastSound = static_cast<int>(i);
        // Counts changes of sign. Zero counts as not negative, so the silence after the sound adds
        // one crossing at most.
        if ((left[i - 1] < 0) != (left[i] < 0)) ++crossings;
    }
    EXPECT_NEAR(lastSound, 48000, 40);
    // 440 Hz stays 440 Hz: two zero crossings per period.
    EXPECT_NEAR(crossings, 880, 3);
    // Only the first 47000 frames are measured, so the fading end and the silence after it do not
    // lower the level.
    EXPECT_NEAR(audio_test::Rms(left.data(), 47000), 0.125 / std::sqrt(2.0), 0.002);
}

TEST_F(VoiceMix, PitchChangesHowLongASoundLasts) {
    struct Case {
        float pitch;
        int clipRate;
        int expectedFrames;  // output frames until the sound ends, to the block
    };
    // Each clip lasts one second at its own rate, so the length is 48000 / pitch whatever that
    // rate is. In the last row the step per output frame is 1.5 x 32000 / 48000 = 1, although
    // pitch and rate both differ from the plain case.
    for (const Case& c : {Case{1.0f, 48000, 48000}, Case{2.0f, 48000, 24000}, Case{0.5f, 48000, 96000},
                          Case{1.0f, 24000, 48000}, Case{1.5f, 32000, 32000}}) {
        AudioVoice voice;
        voice.SetClip(Constant({0.25f}, c.clipRate, c.clipRate));  // one second at the clip's rate
        voice.SetPitch(c.pitch);
        voice.Play();
        int frames = FramesUntilEnd(*capture, voice);
        EXPECT_NEAR(frames, c.expectedFrames, 480) << c.pitch << " " << c.clipRate;
    }
    AudioVoice still;
    still.SetClip(Ramp(1000));
    // Pitch 0 is a standstill, not a stop: the voice goes on playing at frame 0 for as long as it
    // is pulled. The ramp's first frame is 0, so the position check is what shows that it did not
    // move.
    still.SetPitch(0.0f);
    still.Play();
    for (float v : Pull(2000)) ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(still.isPlaying());
    EXPECT_EQ(still.timeSamples(), 0);
}

TEST_F(VoiceMix, StreamedClipsAreReadWhilePlayingAndSeekedOnJumps) {
    // Both callbacks hold these by reference, so they are declared before the clip and the voice
    // and outlive them.
    std::vector<int> seeks;
    int cursor = 0;
    auto clip = AudioClip::Create(
        "stream", 10000, 1, 48000, true,
        [&](float* data, int length) {
            // The length counts floats, which for this mono clip is the same as frames. The reader
            // goes on from cursor, and the seek callback is the only other place that moves it.
            for (int i = 0; i < length; ++i) data[i] = RampValue(cursor + i);
            cursor += length;
        },
        [&](int position) {
            seeks.push_back(position);
            cursor = position;
        });
    AudioVoice voice;
    voice.SetClip(clip);
    voice.Play();
    std::vector<float> out = Pull(1000);
    for (int f = 0; f < 1000; ++f) ASSERT_EQ(out[f * 2], RampValue(f));
    // Starting at 0 for the first time needs no seek, as the stream already stands there.
    EXPECT_TRUE(seeks.empty());
    voice.SetTimeSamples(7000);
    out = Pull(10);
    // One jump gives exactly one seek, to the frame asked for, and the samples read ahead for the
    // old position must not be heard.
    EXPECT_EQ(seeks, std::vector<int>{7000});
    EXPECT_EQ(out[0], RampValue(7000));
    voice.Play();  // restart: back to 0
    out = Pull(10);
    EXPECT_EQ(seeks, (std::vector<int>{7000, 0}));
    EXPECT_EQ(out[2], RampValue(1));
}

TEST_F(VoiceMix, ADestroyedClipFallsSilentAndStops) {
    auto clip = Constant({0.5f});
    AudioVoice voice;
    voice.SetClip(clip);
    voice.Play();
    Pull(100);
    // The clip object still exists through the shared pointers held here; only its sound is gone.
    // Silence is expected from the very next frame, without a glide.
    clip->Destroy();
    for (float v : Pull(100)) ASSERT_EQ(v, 0.0f);
    EXPECT_FALSE(voice.isPlaying());
    // Play on a destroyed clip is refused quietly, so the voice stays stopped.
    voice.Play();
    EXPECT_FALSE(voice.isPlaying());
}

TEST_F(VoiceMix, ChangingTheClipStopsTheVoice) {
    auto clip = Constant({0.5f});
    AudioVoice voice;
    voice.SetClip(clip);
    voice.Play();
    Pull(100);
    // Setting the clip the voice already has changes nothing: it plays on from frame 100.
    voice.SetClip(clip);
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_EQ(voice.timeSamples(), 100);
    // Another clip stops the voice and rewinds it, and playback needs a new Play.
    voice.SetClip(Constant({0.1f}));
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_EQ(voice.timeSamples(), 0);
    voice.SetClip(nullptr);
    voice.Play();
    EXPECT_FALSE(voice.isPlaying());
}

TEST_F(VoiceMix, MasterVolumeAndPauseApplyToEverything) {
    AudioVoice a, b;
    a.SetClip(Constant({0.5f}));
    b.SetClip(Constant({0.25f}));
    a.Play();
    b.Play();
    AudioSystem::Instance().SetVolume(0.5f);
    std::vector<float> out = Pull(10);
    // (0.5 + 0.25) x 0.5 = 0.375: the master volume scales the sum of the voices.
    EXPECT_NEAR(out[0], 0.375f, 1e-6);
    AudioSystem::Instance().SetPaused(true);
    for (float v : Pull(100)) ASSERT_EQ(v, 0.0f);
    // While the system is paused, the 100 frames pulled are silent and no voice advances, so the
    // place is kept for all of them at once.
    EXPECT_EQ(a.timeSamples(), 10);
    AudioSystem::Instance().SetPaused(false);
    Pull(100);
    EXPECT_EQ(a.timeSamples(), 110);
}

TEST_F(VoiceMix, EngineFramesPullExactlyTheirShareOfTime) {
    struct Case {
        double frameSeconds;
        int frames;
        int expected;
    };
    // At 1/59 second a frame is worth 813.56 samples. Dropping the fraction each time would give
    // 59 x 813 = 47967, so it has to be carried over. Likewise 0.0133 seconds is 638.4 samples,
    // 63840 after 100 frames. Zero and negative durations pull nothing.
    for (const Case& c : {Case{1.0 / 60, 60, 48000}, Case{1.0 / 59, 59, 48000}, Case{0.0133, 100, 63840},
                          Case{0.0, 10, 0}, Case{-1.0, 10, 0}}) {
        // Also starts the frame count afresh, so each case is compared with its own total.
        capture->Take();
        for (int i = 0; i < c.frames; ++i) AudioSystem::Instance().AdvanceFrame(c.frameSeconds);
        EXPECT_EQ(capture->capturedFrames(), c.expected) << c.frameSeconds;
    }
}

// Takes everything from the null sink except its name and Open, so the refusal is the only thing
// that differs.
class FailingSink : public engine::NullAudioSink {
public:
    const char* name() const override { return "failing"; }
    bool Open(AudioSystem&) override { return false; }
};

TEST(AudioOutput, ASinkThatCannotOpenFallsBackToTheNullSink) {
    engine::LogCapture log;
    // False reports that the requested sink was not taken; the system still ends up with a working
    // one.
    EXPECT_FALSE(AudioSystem::Instance().SetSink(std::make_unique<FailingSink>()));
    EXPECT_STREQ(AudioSystem::Instance().sink().name(), "null");
    EXPECT_TRUE(log.Contains("failing output did not open"));
    // Sound still advances with the engine's frames.
    AudioVoice voice;
    voice.SetClip(Ramp(48000));
    voice.Play();
    AudioSystem::Instance().AdvanceFrame(0.5);
    // Half a second is 24000 frames, which shows that the fallback is driven by AdvanceFrame.
    EXPECT_EQ(voice.timeSamples(), 24000);
    AudioSystem::Instance().Shutdown();
}

TEST(AudioOutput, NoAudioDeviceMeansTheNullSink) {
    // SDL reads this variable when its audio starts, so it must be set before OpenDevice. It
    // belongs to the whole process and is removed again below for the tests that follow.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::LogCapture log;
    EXPECT_FALSE(AudioSystem::Instance().OpenDevice());
    EXPECT_STREQ(AudioSystem::Instance().sink().name(), "null");
    // Not realtime means that the engine's frames, and no device thread, pull the sound.
    EXPECT_FALSE(AudioSystem::Instance().sink().realtime());
    EXPECT_TRUE(log.Contains("Audio:"));
    unsetenv("SDL_AUDIODRIVER");
    AudioSystem::Instance().Shutdown();
}

// SDL's dummy driver stands in for a sound card: the sink opens, mixes on SDL's thread and closes.
TEST(AudioOutput, TheDeviceSinkOpensAndClosesCleanly) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(AudioSystem::Instance().OpenDevice());
    EXPECT_STREQ(AudioSystem::Instance().sink().name(), "sdl");
    EXPECT_TRUE(AudioSystem::Instance().sink().realtime());
    EXPECT_GT(AudioSystem::Instance().sink().sampleRate(), 0);
    EXPECT_GT(AudioSystem::Instance().sink().channels(), 0);
    {
        // The inner block destroys the voice before the sink is shut down.
        AudioVoice voice;
        voice.SetClip(Ramp(48000));
        voice.Play();
        // A device sink ignores the engine's frames: it pulls at its own pace.
        int before = voice.timeSamples();
        AudioSystem::Instance().AdvanceFrame(0.5);
        // A limit and not an exact value, as SDL's thread may pull some frames between the two
        // readings. Had AdvanceFrame been followed, the voice would have moved by the full 24000.
        EXPECT_LT(voice.timeSamples() - before, 24000);
    }
    AudioSystem::Instance().Shutdown();
    EXPECT_STREQ(AudioSystem::Instance().sink().name(), "null");
    unsetenv("SDL_AUDIODRIVER");
}

// The device thread mixes while the main thread makes, changes and drops voices and clips.
TEST(AudioOutput, MixingOnAnotherThreadWhileTheMainThreadChangesVoices) {
    // Leaves the system on the null sink, so the thread below is the only one that renders.
    AudioSystem::Instance().Shutdown();
    std::atomic<bool> done{false};
    // Plays the part of a device thread. It renders at 44100 Hz, a rate neither kind of clip has,
    // so the voices also go through resampling.
    std::thread mixer([&] {
        std::vector<float> block(256 * 2);
        while (!done.load()) AudioSystem::Instance().Render(block.data(), 256, 2, 44100);
    });
    int streamReads = 0;
    for (int round = 0; round < 300; ++round) {
        auto voice = std::make_unique<AudioVoice>();
        auto stream = AudioClip::Create("s", 20000, 2, 48000, true, [&](float* data, int length) {
            ++streamReads;
            for (int i = 0; i < length; ++i) data[i] = 0.1f;
        });
        // The remainders by 2, 3, 4, 5 and 7 repeat together only after 420 rounds, so each of the
        // 300 rounds has its own mix of clip, loop, pitch, destroy and pause.
        voice->SetClip(round % 2 ? stream : Ramp(3000, 22050));
        voice->SetLoop(round % 3 == 0);
        voice->SetPitch(1.0f + (round % 5) * 0.1f);
        voice->Play();
        // The largest target is 299 x 7 = 2093, inside even the shorter clip of 3000 frames.
        voice->SetTimeSamples(round * 7);
        voice->time();
        if (round % 4 == 0) stream->Destroy();
        if (round % 7 == 0) voice->Pause();
        // Drops the voice while the other thread may be rendering, so removing it has to work
        // together with a mix in progress.
        voice.reset();
    }
    // Must come before join, which would otherwise wait forever for the rendering loop.
    done = true;
    mixer.join();
    // The count covers the whole audio system, so it also shows that no earlier test left a voice
    // behind.
    EXPECT_EQ(AudioSystem::Instance().voiceCount(), 0);
}

}  // namespace
