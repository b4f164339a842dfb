/*
 * Checks AudioSource as a behaviour on an entity, driven by whole engine frames. Each Step
 * advances the engine and mixes that frame's duration into the capture sink, so the tests read
 * both the source's position and the captured samples. They cover activation, disabling, cloning,
 * destruction and application pause. At the sink's 48 kHz a step of 0.1 seconds is 4800 frames,
 * and most expected counts follow from that.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/engine/audio/AudioFixtures.h"

#include <gtest/gtest.h>

using engine::AudioClip;
using engine::AudioSource;
using engine::Engine;
using engine::Entity;

namespace {

// The clip runs at the sink's rate, so its positions and the captured frames count alike.
std::shared_ptr<AudioClip> Level(float value, int length = 48000) {
    auto clip = AudioClip::Create("level", length, 1, 48000, false);
    std::vector<float> data(length, value);
    clip->SetData(data, 0);
    return clip;
}

class AudioSourceFrames : public audio_test::CaptureFixture {
protected:
    // The engine is reset before the capture sink goes in. The base SetUp has to be called by
    // hand, since this override replaces it and capture would stay null.
    void SetUp() override {
        Engine::Instance().Reset();
        CaptureFixture::SetUp();
    }
    // The reverse order: the engine is reset while the audio system still has its sink, and only
    // then is the audio shut down.
    void TearDown() override {
        Engine::Instance().Reset();
        CaptureFixture::TearDown();
    }
};

TEST_F(AudioSourceFrames, EachFrameMixesItsDurationOfSound) {
    Entity* e = Entity::Create("speaker");
    auto* source = e->AddBehaviour<AudioSource>();
    source->SetClip(Level(0.25f));
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Play only marks the source as playing; its position moves when a frame is mixed.
    EXPECT_EQ(source->timeSamples(), 0);
    for (int i = 0; i < 6; ++i) Engine::Instance().Step(1.0f / 60);
    // Six steps of 1/60 second at 48 kHz are 6 x 800 frames.
    EXPECT_EQ(capture->capturedFrames(), 4800);
    EXPECT_EQ(source->timeSamples(), 4800);
    EXPECT_FLOAT_EQ(source->time(), 0.1f);
    EXPECT_NEAR(capture->captured().back(), 0.25f, 1e-6);
    // A stopped clock (time scale 0) does not stop the sound: it follows unscaled time.
    engine::Time::SetTimeScale(0.0f);
    Engine::Instance().Step(0.5f);
    EXPECT_EQ(source->timeSamples(), 4800 + 24000);
    // The time scale is a static setting, so it is put back to 1 before the remaining frames run.
    engine::Time::SetTimeScale(1.0f);
    // The one-second clip ends within the next frames and reports it.
    for (int i = 0; i < 60 && source->isPlaying(); ++i) Engine::Instance().Step(1.0f / 60);
    // 28800 of the 48000 frames are used up by now, so 24 more steps finish the clip. The loop's
    // limit of 60 keeps a source that never ends from hanging the test.
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceFrames, PlayOnAwakeAndDisablingFollowTheEntity) {
    Entity* e = Entity::Create("speaker");
    // The entity is made inactive first, so the source can be added and given its clip before
    // activation triggers play on awake.
    e->SetActive(false);
    auto* source = e->AddBehaviour<AudioSource>();
    source->SetClip(Level(0.5f));
    EXPECT_FALSE(source->isPlaying());
    e->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    Engine::Instance().Step(0.1f);
    EXPECT_GT(source->timeSamples(), 0);
    // Deactivating the entity stops and rewinds the source, unlike a pause, which would keep its
    // position.
    e->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->timeSamples(), 0);
    source->playOnAwake = false;
    e->SetActive(true);
    EXPECT_FALSE(source->isPlaying());
    // Here the entity is active and only the source is disabled. Play then does nothing but log a
    // message.
    source->SetEnabled(false);
    engine::LogCapture log;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));
}

TEST_F(AudioSourceFrames, ADestroyedSourceLeavesTheMixer) {
    Entity* e = Entity::Create("speaker");
    // Counted before the source is added and compared as a difference, so voices from elsewhere do
    // not matter.
    int before = engine::AudioSystem::Instance().voiceCount();
    auto* source = e->AddBehaviour<AudioSource>();
    source->SetClip(Level(0.5f));
    source->Play();
    EXPECT_EQ(engine::AudioSystem::Instance().voiceCount(), before + 1);
    Entity::Destroy(e);
    // The removal is checked after one step, when the destruction has been carried out.
    Engine::Instance().Step(1.0f / 60);
    EXPECT_EQ(engine::AudioSystem::Instance().voiceCount(), before);
    // Empties the capture, so the check below sees only sound mixed after the source was removed.
    capture->Take();
    Engine::Instance().Step(1.0f / 60);
    for (float v : capture->captured()) ASSERT_EQ(v, 0.0f);
}

TEST_F(AudioSourceFrames, ClonesCarryTheSettingsButNotThePlayback) {
    auto mixer = engine::AudioMixer::Create("m");
    auto group = mixer->AddGroup("Scene");
    Entity* e = Entity::Create("speaker");
    auto* source = e->AddBehaviour<AudioSource>();
    // Without this the clone could start by itself, and the last check could not show that
    // playback is not copied.
    source->playOnAwake = false;
    source->SetClip(Level(0.5f));
    source->SetLoop(true);
    source->SetVolume(0.3f);
    source->SetPitch(1.5f);
    source->SetMute(true);
    source->SetOutputAudioMixerGroup(group);
    // The original is playing when it is cloned; otherwise a silent clone would prove nothing.
    source->Play();
    Entity* copy = Entity::Clone(e);
    auto* cloned = copy->GetBehaviour<AudioSource>();
    ASSERT_TRUE(cloned);
    // Pointers are compared: the clone shares the clip and, further down, the mixer group.
    EXPECT_EQ(cloned->clip(), source->clip());
    EXPECT_TRUE(cloned->loop());
    EXPECT_FLOAT_EQ(cloned->volume(), 0.3f);
    EXPECT_FLOAT_EQ(cloned->pitch(), 1.5f);
    EXPECT_TRUE(cloned->mute());
    EXPECT_EQ(cloned->outputAudioMixerGroup(), group);
    EXPECT_FALSE(cloned->playOnAwake);
    EXPECT_FALSE(cloned->isPlaying());
}

TEST_F(AudioSourceFrames, ApplicationPauseSilencesTheOutput) {
    Entity* e = Entity::Create("speaker");
    auto* source = e->AddBehaviour<AudioSource>();
    source->SetClip(Level(0.5f));
    source->Play();
    Engine::Instance().Step(0.1f);
    int heard = source->timeSamples();
    Engine::Instance().Pause(true);
    capture->Take();
    Engine::Instance().Step(0.1f);
    // Holds for frames of silence and equally when the paused step captured nothing.
    for (float v : capture->captured()) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(source->timeSamples(), heard);
    Engine::Instance().Pause(false);
    Engine::Instance().Step(0.1f);
    // Exactly one step's worth is added, so the time spent paused is not caught up.
    EXPECT_EQ(source->timeSamples(), heard + 4800);
}

TEST_F(AudioSourceFrames, DestroyingTheClipObjectSilencesItsSources) {
    Entity* e = Entity::Create("speaker");
    auto* source = e->AddBehaviour<AudioSource>();
    auto clip = Level(0.5f);
    source->SetClip(clip);
    source->Play();
    // Destroy gets the raw pointer, while the test's shared_ptr keeps the object alive so that it
    // can still be asked whether it is destroyed.
    engine::Object::Destroy(clip.get());
    EXPECT_TRUE(clip->isDestroyed());
    Engine::Instance().Step(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
