/*
 * Checks that PlaySound plays a clip on the first idle AudioSource of the component's entity, and
 * attaches a new source when there is none or all are playing. The audio fixture captures the
 * mixed output, so one test can compare real samples. Sources are attached in a known order,
 * because that order decides which one is reused.
 */
#include "foundation/misc/ComponentExtensions.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "tests/engine/audio/AudioFixtures.h"

#include <gtest/gtest.h>

using engine::AudioClip;
using engine::AudioSource;
using engine::Engine;
using engine::Entity;

namespace {

// 4800 samples of one channel at 48000 Hz last 0.1 seconds. A constant value makes the output
// level easy to predict.
std::shared_ptr<AudioClip> Click(float value = 0.5f) {
    auto clip = AudioClip::Create("click", 4800, 1, 48000, false);
    std::vector<float> data(4800, value);
    clip->SetData(data, 0);
    return clip;
}

// A behaviour that stands for the component the sound is played from.
class Button : public engine::Behaviour {};

class PlaySound : public audio_test::CaptureFixture {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        CaptureFixture::SetUp();
        entity = Entity::Create("button");
        button = entity->AddBehaviour<Button>();
    }
    void TearDown() override {
        // The entities and their sources go before the audio capture is taken down, the reverse of
        // the order in SetUp.
        Engine::Instance().Reset();
        CaptureFixture::TearDown();
    }
    // Attaches a source; busy ones are left playing a long looping clip.
    AudioSource* Attach(bool busy) {
        auto* source = entity->AddBehaviour<AudioSource>();
        // Turned off so that a source meant to be idle does not start by itself.
        source->playOnAwake = false;
        if (busy) {
            source->SetClip(Click(0.01f));
            // Without looping the short click could end, and the source would count as idle again.
            source->SetLoop(true);
            source->Play();
        }
        return source;
    }

    Entity* entity = nullptr;
    Button* button = nullptr;
};

TEST_F(PlaySound, ReusesTheFirstIdleSourceElseAttachesOne) {
    struct Case {
        const char* label;
        std::vector<bool> busy;  // attached sources, in order, and whether each is playing
        int reused;              // index of the source that plays, or -1 for a new one
    };
    const Case cases[] = {
        {"no_source", {}, -1},
        {"one_idle", {false}, 0},
        {"first_playing_second_idle", {true, false}, 1},
        {"two_idle_takes_the_first", {false, false}, 0},
        {"all_playing", {true, true}, -1},
    };
    for (const Case& c : cases) {
        // Each case starts on an empty engine. The reset ends the old entity and button, so both
        // are made again before use.
        Engine::Instance().Reset();
        entity = Entity::Create("button");
        button = entity->AddBehaviour<Button>();
        std::vector<AudioSource*> attached;
        for (bool busy : c.busy) attached.push_back(Attach(busy));
        auto clip = Click();
        AudioSource* played = ComponentExtensions::PlaySound(button, clip, 0.4f);
        ASSERT_TRUE(played) << c.label;
        auto sources = entity->GetBehaviours<AudioSource>();
        if (c.reused >= 0) {
            EXPECT_EQ(played, attached[c.reused]) << c.label;
            EXPECT_EQ(sources.size(), c.busy.size()) << c.label;
        } else {
            EXPECT_EQ(sources.size(), c.busy.size() + 1) << c.label;
            // A new source is added behind the existing ones, so it is the last in the list.
            EXPECT_EQ(sources.back(), played) << c.label;
            EXPECT_FALSE(played->playOnAwake) << c.label;
        }
        EXPECT_EQ(played->clip(), clip) << c.label;
        EXPECT_FLOAT_EQ(played->volume(), 0.4f) << c.label;
        EXPECT_TRUE(played->isPlaying()) << c.label;
        // Starting a sound must not cut off one that is already playing.
        for (size_t i = 0; i < attached.size(); ++i) {
            if (c.busy[i]) {
                EXPECT_TRUE(attached[i]->isPlaying()) << c.label << " busy source " << i << " interrupted";
            }
        }
    }
}

TEST_F(PlaySound, OtherSettingsOfAReusedSourceStay) {
    AudioSource* source = Attach(false);
    source->SetLoop(true);
    source->SetPitch(1.25f);
    // PlaySound replaces the clip and the volume but leaves loop and pitch alone, so a sound
    // played on a looping source will loop as well.
    AudioSource* played = ComponentExtensions::PlaySound(button, Click(), 1.0f);
    ASSERT_EQ(played, source);
    EXPECT_TRUE(played->loop());
    EXPECT_FLOAT_EQ(played->pitch(), 1.25f);
}

TEST_F(PlaySound, TheSoundIsHeardAtItsVolume) {
    ComponentExtensions::PlaySound(button, Click(0.5f), 0.5f);
    Engine::Instance().Step(0.01f);
    ASSERT_GT(capture->capturedFrames(), 0);
    // The sample value 0.5 times the volume 0.5 gives 0.25.
    EXPECT_NEAR(capture->captured()[0], 0.25f, 1e-6);
}

TEST_F(PlaySound, AMissingClipPlaysNothingAndAttachesNothing) {
    auto destroyed = Click();
    destroyed->Destroy();
    // A clip can be missing in two ways: a null pointer, or a pointer to a clip that has been
    // destroyed. A plain null test would let the second through.
    for (const std::shared_ptr<AudioClip>& clip : {std::shared_ptr<AudioClip>(), destroyed}) {
        EXPECT_EQ(ComponentExtensions::PlaySound(button, clip, 1.0f), nullptr);
        EXPECT_TRUE(entity->GetBehaviours<AudioSource>().empty());
    }
    EXPECT_EQ(ComponentExtensions::PlaySound(nullptr, Click(), 1.0f), nullptr);
}

}  // namespace
