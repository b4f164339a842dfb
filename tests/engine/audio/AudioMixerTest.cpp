/*
 * Checks how AudioMixer names, finds and exposes its groups, and what its decibel settings do to
 * the sound. The first tests only question the mixer object. The others play constant clips
 * through groups and read the mixed samples from the capture sink, so an output value is the sum
 * of clip levels times group gains. Since a gain change glides in, they pull 512 frames after a
 * setting and measure only then.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioVoice.h"
#include "tests/engine/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioMixerGroup;
using engine::AudioVoice;

namespace {

// One second of a constant mono level at 48 kHz, the capture sink's own rate. No resampling is
// involved, and any output sample shows the gain directly.
std::shared_ptr<AudioClip> Level(float value) {
    auto clip = AudioClip::Create("level", 48000, 1, 48000, false);
    std::vector<float> data(48000, value);
    clip->SetData(data, 0);
    return clip;
}

// The player's mixer: page sounds and popup sounds, each with an exposed volume.
struct PlayerMixer {
    // Members are initialised in the order declared, so the mixer must stay above the groups that
    // are added to it.
    std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("player");
    std::shared_ptr<AudioMixerGroup> scene = mixer->AddGroup("Scene");
    std::shared_ptr<AudioMixerGroup> popup = mixer->AddGroup("Popup");
    PlayerMixer() {
        mixer->ExposeParameter("sceneVolume", scene);
        mixer->ExposeParameter("popupVolume", popup);
    }
};

TEST(AudioMixerGroups, PathsAndMatching) {
    auto mixer = AudioMixer::Create("m");
    auto music = mixer->AddGroup("Music");
    auto voices = mixer->AddGroup("Voices", music);
    // The test keeps no pointer to the other mixer, only to its group, so the group is used below
    // as a parent that belongs elsewhere.
    auto stray = AudioMixer::Create("other")->AddGroup("Stray");
    auto adopted = mixer->AddGroup("Adopted", stray);  // a foreign parent: hung under Master instead
    EXPECT_EQ(mixer->masterGroup()->path(), "Master");
    EXPECT_EQ(voices->path(), "Master/Music/Voices");
    EXPECT_EQ(adopted->path(), "Master/Adopted");
    struct Case {
        const char* subPath;
        std::vector<std::string> names;
    };
    // A sub-path matches whole names at the end of a group's path: "Music/Voices" finds Voices,
    // while "oices" finds nothing and "Music" does not bring in its child. The empty path gives
    // every group, Master first and then in the order they were added.
    for (const Case& c : {Case{"Voices", {"Voices"}}, Case{"Music/Voices", {"Voices"}}, Case{"oices", {}},
                          Case{"Music", {"Music"}}, Case{"Master", {"Master"}},
                          Case{"", {"Master", "Music", "Voices", "Adopted"}}}) {
        std::vector<std::string> names;
        for (const auto& g : mixer->FindMatchingGroups(c.subPath)) names.push_back(g->name());
        EXPECT_EQ(names, c.names) << c.subPath;
    }
}

TEST(AudioMixerParameters, ExposedNamesAreUniqueAndBelongToTheMixer) {
    PlayerMixer p;
    // A name that is taken is refused even for another group, and the list checked below shows
    // that the refused calls left nothing behind.
    EXPECT_FALSE(p.mixer->ExposeParameter("sceneVolume", p.popup));
    EXPECT_FALSE(p.mixer->ExposeParameter("", p.popup));
    EXPECT_FALSE(p.mixer->ExposeParameter("foreign", AudioMixer::Create("x")->masterGroup()));
    EXPECT_EQ(p.mixer->ExposedParameters(), (std::vector<std::string>{"sceneVolume", "popupVolume"}));
    // An arbitrary start value, to prove that a failed GetFloat leaves the caller's variable
    // untouched.
    float value = 123.0f;
    EXPECT_FALSE(p.mixer->GetFloat("musicVolume", value));
    EXPECT_EQ(value, 123.0f);
    EXPECT_FALSE(p.mixer->SetFloat("musicVolume", -10.0f));
    EXPECT_FALSE(p.mixer->ClearFloat("musicVolume"));
    EXPECT_TRUE(p.mixer->GetFloat("sceneVolume", value));
    EXPECT_EQ(value, 0.0f);
}

using MixerLevels = audio_test::CaptureFixture;

// What the scene-switch fade writes ((1 - v) * -40 dB) and what is heard for it.
TEST_F(MixerLevels, DecibelParametersSetTheLevelHeard) {
    struct Case {
        float set;
        float readBack;
        float gain;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The gain is 10^(dB/20), so -20 dB gives 0.1 and 6.0206 dB gives 2. Settings are held between
    // -80 and 20: 40 reads back as 20 with gain 10, and -80 is full silence rather than 0.0001.
    // The rows share one mixer, and the NaN row expects the value of the row before it, so it must
    // stay after the 40 dB row.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f},
        {-6.0206f, -6.0206f, 0.5f},
        {-20.0f, -20.0f, 0.1f},
        {-40.0f, -40.0f, 0.01f},
        {-80.0f, -80.0f, 0.0f},
        {-200.0f, -80.0f, 0.0f},
        {-std::numeric_limits<float>::infinity(), -80.0f, 0.0f},
        {6.0206f, 6.0206f, 2.0f},
        {40.0f, 20.0f, 10.0f},
        {nan, 20.0f, 10.0f},  // refused: the value before stays
    };
    PlayerMixer p;
    AudioVoice voice;
    // A low level leaves headroom: at the largest gain of 10 it reaches 0.5, below full scale.
    voice.SetClip(Level(0.05f));
    voice.SetLoop(true);
    voice.SetOutputGroup(p.scene);
    voice.Play();
    Pull(512);
    for (const Case& c : cases) {
        EXPECT_EQ(p.mixer->SetFloat("sceneVolume", c.set), !std::isnan(c.set)) << c.set;
        float value = 0;
        ASSERT_TRUE(p.mixer->GetFloat("sceneVolume", value));
        EXPECT_NEAR(value, c.readBack, 1e-4) << c.set;
        Pull(512);  // the change glides in over one block
        std::vector<float> out = Pull(16);
        EXPECT_NEAR(out[0], 0.05f * c.gain, 1e-5) << c.set;
        EXPECT_NEAR(out[1], 0.05f * c.gain, 1e-5) << c.set;
    }
    // Clearing brings the group back to 0 dB from the 20 dB of the last rows, so the level falls
    // from 0.5 to 0.05.
    EXPECT_TRUE(p.mixer->ClearFloat("sceneVolume"));
    Pull(512);
    EXPECT_NEAR(Pull(1)[0], 0.05f, 1e-6);
}

TEST_F(MixerLevels, GroupsScaleOnlyTheirOwnSoundsAndNestedGroupsMultiply) {
    PlayerMixer p;
    auto voices = p.mixer->AddGroup("Narration", p.scene);
    p.mixer->ExposeParameter("narrationVolume", voices);
    // The levels are powers of ten, so each voice has its own decimal digit in the sum and the
    // result tells which voices were scaled.
    AudioVoice page, popup, narration, direct;
    page.SetClip(Level(0.1f));
    popup.SetClip(Level(0.01f));
    narration.SetClip(Level(0.001f));
    direct.SetClip(Level(0.0001f));
    page.SetOutputGroup(p.scene);
    popup.SetOutputGroup(p.popup);
    narration.SetOutputGroup(voices);
    for (AudioVoice* v : {&page, &popup, &narration, &direct}) v->Play();
    struct Case {
        float scene, popupDb, narrationDb, master;
        float expected;
    };
    // With the scene at -20 dB, page and narration both drop to a tenth: 0.01 + 0.01 + 0.0001 +
    // 0.0001 = 0.0202. Raising the narration group by 20 dB cancels that for its own voice only,
    // giving 0.0211. Master at -80 dB leaves just the 0.0001 of the voice that has no group.
    for (const Case& c : {Case{0, 0, 0, 0, 0.1111f}, Case{-80, 0, 0, 0, 0.0101f}, Case{0, -80, 0, 0, 0.1011f},
                          Case{-20, 0, 0, 0, 0.0202f}, Case{-20, 0, 20, 0, 0.0211f},
                          Case{0, 0, 0, -80, 0.0001f}}) {
        p.mixer->SetFloat("sceneVolume", c.scene);
        p.mixer->SetFloat("popupVolume", c.popupDb);
        p.mixer->SetFloat("narrationVolume", c.narrationDb);
        p.mixer->masterGroup()->SetVolumeDecibels(c.master);
        Pull(512);
        // The voice without a group is never scaled by the mixer.
        EXPECT_NEAR(Pull(1)[0], c.expected, 1e-6) << c.scene << " " << c.popupDb << " " << c.narrationDb << " " << c.master;
    }
}

}  // namespace
