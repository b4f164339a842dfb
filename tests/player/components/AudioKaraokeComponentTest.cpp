// A node's own sound and the read-along highlight that follows it.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/CaptureAudioSink.h"
#include "engine/audio/NullAudioSink.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "foundation/data/ArrayList.h"
#include "player/components/AudioComponent.h"
#include "player/components/KaraokeComponent.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using ViziVuzuza::AssetsManager;
using ViziVuzuza::Components::AudioComponent;
using ViziVuzuza::Components::KaraokeComponent;
using HighlightType = KaraokeComponent::HighlightType;

constexpr int kRate = 48000;
constexpr int kNode = 10;

// Timings as a karaoke record carries them: one {"from", "to"} per word.
Value Timings(const std::vector<std::pair<float, float>>& words) {
    Value list = L({});
    for (const auto& [from, to] : words) list.AsList()->Add(T({{"from", F(from)}, {"to", F(to)}}));
    return list;
}

class AudioKaraokeTest : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        engine::AudioSystem::Instance().SetSink(std::make_unique<engine::NullAudioSink>(kRate, 2));
        stub->Put("text");
    }
    void TearDown() override {
        ComponentFixture::TearDown();
        engine::AudioSystem::Instance().Shutdown();
    }

    // A silent clip of `seconds` under `key`.
    std::shared_ptr<engine::AudioClip> PutClip(const std::string& key, float seconds) {
        auto clip = engine::AudioClip::Create(key, static_cast<int>(seconds * kRate), 1, kRate, false);
        stub->PutAsset(key, AssetsManager::Type::Audio, clip);
        return clip;
    }
    // One page with one node of these components (a text mesh is added), shown.
    Node* OpenNode(Value components, const char* sceneType = "scene2d") {
        components.AsTable()->Set("mesh", QuadMesh(10, 2, "text"));
        Project* project = Open(Book({SceneRec(100, sceneType, {{"nodes", L({CameraNode(150), NodeRec(kNode, components)})}})}));
        if (!project) return nullptr;
        Show(project->scenes[0]);
        return N(kNode);
    }
    float Lit(const char* property) { return Mesh(kNode)->MaterialsClone().at(0)->GetFloat(property); }
};

TEST_F(AudioKaraokeTest, TheRecordKeysMakeBothComponentsTheNodeKnows) {
    PutClip("voice", 1.0f);
    Node* node = OpenNode(T({{"audio", T({{"key", "voice"}, {"volume", F(0.5f)}, {"pitch", F(1.25f)}})},
                             {"karaoke", T({{"timings", Timings({{0, 1}})}})}}));
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->audioComponent);
    ASSERT_TRUE(node->karaokeComponent);
    EXPECT_EQ(node->audioComponent->volume, 0.5f);
    EXPECT_EQ(node->audioComponent->audioSource->pitch(), 1.25f);
    EXPECT_FALSE(node->audioComponent->audioSource->isPlaying()) << "nothing plays on its own";
    EXPECT_EQ(node->karaokeComponent->items.size(), 1u);
    EXPECT_FALSE(node->data->Get("components")->AsTable()->Get("karaoke")->AsTable()->Get("timings"))
        << "the timing list is not kept twice";
    EXPECT_FALSE(log.Contains("Unknown component"));
}

TEST_F(AudioKaraokeTest, TheClipFollowsThePlayersLocaleAndTheRecordKeyStaysTheAudioKey) {
    struct Case {
        const char* locale;
        bool tables;
        const char* played;
    } cases[] = {{"en", true, "B"}, {"fr", true, "C"}, {"en", false, "A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.tables ? " with tables" : " without tables"));
        Fresh();
        for (const char* key : {"A", "B", "C"}) PutClip(key, 1.0f);
        player->locale = c.locale;
        Value audio = T({{"key", "A"}});
        if (c.tables) {
            audio.AsTable()->Set("en", T({{"key", "B"}}));
            audio.AsTable()->Set("default", T({{"key", "C"}}));
        }
        Node* node = OpenNode(T({{"audio", audio}}));
        ASSERT_TRUE(node && node->audioComponent);
        EXPECT_EQ(node->audioComponent->GetAudioKey(), "A");
        EXPECT_EQ(node->audioComponent->clipKey(), c.played);
        ASSERT_TRUE(node->audioComponent->audioSource->clip());
        EXPECT_EQ(node->audioComponent->audioSource->clip()->name(), c.played);
    }
}

TEST_F(AudioKaraokeTest, AClipThatGoesAwayStopsTheSound) {
    PutClip("voice", 2.0f);
    Node* node = OpenNode(T({{"audio", T({{"key", "voice"}})}}));
    ASSERT_TRUE(node);
    node->audioComponent->Play(false);
    Frame();
    stub->Release("voice");
    EXPECT_FALSE(node->audioComponent->IsPlaying());
    EXPECT_FALSE(node->audioComponent->audioSource->clip());
}

// The headless sink mixes as the clock runs, so a clip plays to its end and is reported done.
TEST_F(AudioKaraokeTest, ASoundPlaysToItsEndHeadless) {
    PutClip("voice", 0.5f);
    Node* node = OpenNode(T({{"audio", T({{"key", "voice"}})}}));
    ASSERT_TRUE(node);
    AudioComponent& audio = *node->audioComponent;
    audio.Play(false);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(audio.IsPlaying());
    EXPECT_GT(audio.GetTime(), 0.25f);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FALSE(audio.IsPlaying());
}

TEST_F(AudioKaraokeTest, TheClockLeavesOutTheTimeSpentInTheBackground) {
    PutClip("voice", 100.0f);
    Node* node = OpenNode(T({{"audio", T({{"key", "voice"}})}}));
    ASSERT_TRUE(node);
    AudioComponent& audio = *node->audioComponent;
    audio.Play(false);
    Frame(0.1f);
    const float before = audio.time;
    engine::Engine::Instance().Pause(true);
    audio.applicationPausedTime -= 40.0f;  // as if the stay in the background lasted 40 s
    engine::Engine::Instance().Pause(false);
    EXPECT_NEAR(audio.pauseTime, 40.0f, 0.01f);
    Frame(40.05f);
    EXPECT_NEAR(audio.time - before, 0.05f, 0.01f) << "the first frame back counts only its own share";
    EXPECT_EQ(audio.pauseTime, 0.0f);
}

// The read-along position is what the mixer has played of the clip, not a timer.
TEST_F(AudioKaraokeTest, TheReadAlongTimeIsTheClipsPlayPosition) {
    PutClip("voice", 10.0f);
    Node* node = OpenNode(T({{"audio", T({{"key", "voice"}, {"pitch", F(1.5f)}})}}));
    ASSERT_TRUE(node);
    AudioComponent& audio = *node->audioComponent;
    audio.Play(false);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FLOAT_EQ(audio.GetTime(), audio.audioSource->time());
    EXPECT_NEAR(audio.GetTime(), 1.5f, 0.05f);
}

TEST_F(AudioKaraokeTest, WordAndFillHighlightTheWordsOfTheTimeAsTheTableSays) {
    // The clip's position is set directly, as if the mixer had played that far.
    struct Step {
        float t;
        float from, to;
    };
    struct Case {
        HighlightType type;
        std::vector<Step> steps;
    } cases[] = {
        {HighlightType::Word, {{0.7f, 1, 2}, {1.3f, -1, 0}, {1.6f, 2, 3}}},
        {HighlightType::Fill, {{0.7f, 0, 2}, {1.3f, 0, 2}, {1.6f, 0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type == HighlightType::Word ? "word" : "fill");
        Fresh();
        PutClip("voice", 5.0f);
        Node* node = OpenNode(T({{"audio", T({{"key", "voice"}})},
                                 {"karaoke", T({{"timings", Timings({{0, 0.5f}, {0.5f, 1.2f}, {1.5f, 2}})}})}}));
        ASSERT_TRUE(node);
        node->karaokeComponent->highlightType = c.type;
        node->audioComponent->Play(false);
        Frame();
        for (const Step& s : c.steps) {
            node->audioComponent->audioSource->SetTime(s.t);
            node->karaokeComponent->Follow();
            EXPECT_EQ(Lit("_From"), s.from) << "at " << s.t;
            EXPECT_EQ(Lit("_To"), s.to) << "at " << s.t;
        }
    }
}

TEST_F(AudioKaraokeTest, TheFirstFrameAfterPlayOnlyNotesThatTheAudioPlays) {
    PutClip("voice", 5.0f);
    Node* node = OpenNode(T({{"audio", T({{"key", "voice"}})}, {"karaoke", T({{"timings", Timings({{0, 1}})}})}}));
    ASSERT_TRUE(node);
    node->karaokeComponent->highlightType = HighlightType::Word;
    node->audioComponent->Play(false);
    node->karaokeComponent->Follow();
    EXPECT_TRUE(node->karaokeComponent->isPlaying);
    EXPECT_EQ(Lit("_To"), 0.0f) << "nothing lit yet";
    node->karaokeComponent->Follow();
    EXPECT_EQ(Lit("_To"), 1.0f);
}

TEST_F(AudioKaraokeTest, TheEndOfTheNarrationIsReportedOnceEvenWithoutTimings) {
    PutClip("voice", 0.2f);
    Node* node = OpenNode(T({{"audio", T({{"key", "voice"}})}, {"karaoke", T({})}}));
    ASSERT_TRUE(node);
    int completions = 0;
    node->karaokeComponent->onComplete = [&] { ++completions; };
    node->audioComponent->Play(false);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(node->karaokeComponent->onComplete);
}

TEST_F(AudioKaraokeTest, APausedSceneHoldsTheHighlightAndItsCompletion) {
    PutClip("voice", 0.2f);
    Node* node = OpenNode(T({{"audio", T({{"key", "voice"}})}, {"karaoke", T({})}}));
    ASSERT_TRUE(node);
    int completions = 0;
    node->karaokeComponent->onComplete = [&] { ++completions; };
    node->audioComponent->Play(false);
    Frame();
    node->scene->paused = true;
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(completions, 0);
    node->scene->paused = false;
    Frame();
    EXPECT_EQ(completions, 1);
}

// In a read page the highlight goes on the page materials, numbered among the page's read-along
// texts and buttons.
TEST_F(AudioKaraokeTest, AReadPageCountsItsReadAlongTextsAndButtonsBeforeThisOne) {
    stub->Put("b");
    Value button = T({{"button", T({{"normal", QuadMesh(2, 2, "b")}})}});
    Project* project = Open(Book({SceneRec(
        100, "readpage",
        {{"nodes", L({NodeRec(1, button), NodeRec(2, T({{"karaoke", T({})}})), NodeRec(3, button),
                      NodeRec(4, T({{"karaoke", T({})}}))})}})}));
    ASSERT_TRUE(project);
    EXPECT_EQ(N(4)->karaokeComponent->KaraokeIndex(), 4);
    EXPECT_EQ(N(2)->karaokeComponent->KaraokeIndex(), 2);
}

// A sound card that takes the sound in whole blocks, on a clock of its own 3% faster than the
// frame clock (no two crystals agree), as a real device does.
class SkewedDeviceSink : public engine::CaptureAudioSink {
public:
    static constexpr int kBlockFrames = 1024;
    using CaptureAudioSink::CaptureAudioSink;
    void AdvanceFrame(double seconds) override {
        owed_ += seconds * 1.03 * sampleRate();
        for (; owed_ >= kBlockFrames; owed_ -= kBlockFrames) Pull(kBlockFrames);
    }

private:
    double owed_ = 0.0;
};

// Readers of this kind drift when they time the words themselves: a timer started with the sound
// runs apart from a device that plays at its own pace, and more so at another pitch. Following the
// mixer's position, every word of a 30 s narration lights within one mixer block of when it is
// heard, at any pitch.
TEST_F(AudioKaraokeTest, EveryWordOfALongNarrationLightsWhenItIsHeardAtAnyPitch) {
    constexpr int kWords = 60;  // 0.4 s each, 0.1 s apart: 30 s
    constexpr double kBlock = double(SkewedDeviceSink::kBlockFrames) / kRate;
    for (float pitch : {1.0f, 0.75f, 1.5f}) {
        SCOPED_TRACE("pitch " + std::to_string(pitch));
        Fresh();
        engine::AudioSystem::Instance().SetSink(std::make_unique<SkewedDeviceSink>(kRate, 2));
        PutClip("voice", 30.0f);
        std::vector<std::pair<float, float>> words;
        for (int i = 0; i < kWords; ++i) words.emplace_back(0.5f * i, 0.5f * i + 0.4f);
        Node* node = OpenNode(T({{"audio", T({{"key", "voice"}, {"pitch", F(pitch)}})},
                                 {"karaoke", T({{"timings", Timings(words)}})}}));
        ASSERT_TRUE(node);
        node->karaokeComponent->highlightType = HighlightType::Word;
        auto* sink = engine::AudioSystem::Instance().sinkAs<SkewedDeviceSink>();
        ASSERT_TRUE(sink);
        node->audioComponent->Play(false);
        const int startFrames = sink->capturedFrames();
        std::vector<double> litAt(kWords, -1.0);
        for (int frame = 0; frame < static_cast<int>(31.0f / pitch * 60) && node->audioComponent->IsPlaying(); ++frame) {
            // What the listener has heard when the frame's highlight is drawn: the sound mixed
            // since Play, before this frame's share goes out.
            const double heard = double(sink->capturedFrames() - startFrames) / kRate;
            Frame();
            const int word = static_cast<int>(Lit("_From"));
            if (word >= 0 && word < kWords && litAt[word] < 0) litAt[word] = heard;
        }
        for (int i = 0; i < kWords; ++i) {
            SCOPED_TRACE("word " + std::to_string(i));
            ASSERT_GE(litAt[i], 0.0) << "never lit";
            const double due = words[i].first / pitch;
            EXPECT_GE(litAt[i], due - 1e-4);
            EXPECT_LE(litAt[i], due + kBlock);
        }
    }
}

}  // namespace
