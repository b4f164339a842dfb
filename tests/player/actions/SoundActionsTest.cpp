// Sound actions: local sounds on a node or an object of their own, the book's background track,
// volume fades and read-along narration, with the two switches that hold them (the scene's pause
// and the audio tag).

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioSink.h"
#include "engine/render/Material.h"
#include "player/AudioManager.h"
#include "player/GlobalAudio.h"
#include "player/actions/AudioAction.h"
#include "player/actions/KaraokeAction.h"
#include "player/actions/VolumeAction.h"
#include "player/components/AudioComponent.h"
#include "player/components/KaraokeComponent.h"
#include "tests/player/actions/ActionPageFixture.h"

namespace {

using namespace action_test;
using ViziVuzuza::AssetsManager;
using ViziVuzuza::AudioManager;
using ViziVuzuza::Actions::AudioAction;
using ViziVuzuza::Actions::KaraokeAction;
using ViziVuzuza::Actions::VolumeAction;
using ViziVuzuza::Components::KaraokeComponent;

// Shared by the sink and the clips, so a clip of n seconds has n * kRate samples and plays for n
// seconds of the sink's time.
constexpr int kRate = 48000;
constexpr int kNode = 10;

// Relations from an action's three exits into the sinks from `first` on ("<n>:Start", ...).
Value ExitsTo(int first) {
    // The three sinks must have consecutive ids in the order Start, Complete, Stop. The names
    // given to OpenPage follow the same order, so `first` also decides which labels appear in the
    // trace.
    return L({Relation(first, "Start", "In"), Relation(first + 1, "Complete", "In"), Relation(first + 2, "Stop", "In")});
}

// The keys in `more` are set last, so they can replace the defaults. Without an "object" key the
// sound plays on an object of its own. A page with several sounds gives each its own `sinks`,
// three ids apart, to keep their exits apart in the trace.
Value Sound(int id, std::initializer_list<std::pair<Value, Value>> more, int sinks = kSinkBase) {
    Value r = T({{"type", "Audio"}, {"id", id}, {"audio", T({{"key", "clip"}})}, {"relations", ExitsTo(sinks)}});
    for (const auto& [k, v] : more) r.AsTable()->Set(k, v);
    return r;
}

class SoundActionsTest : public ActionPageFixture {
protected:
    void SetUp() override {
        ActionPageFixture::SetUp();
        // The null sink needs no sound device, and it moves playback on with the clock, so
        // Seconds() is enough to bring a clip to its end.
        engine::AudioSystem::Instance().SetSink(std::make_unique<engine::NullAudioSink>(kRate, 2));
        // The picture that Narrator's mesh asks for.
        stub->Put("text");
    }
    // The fixture goes first, so the book and its sources are taken down while the audio system is
    // still running.
    void TearDown() override {
        ActionPageFixture::TearDown();
        engine::AudioSystem::Instance().Shutdown();
    }
    // Makes a mono clip of the given length: 0.3 s is 14400 samples. Zero seconds gives a clip
    // that exists but holds no samples, which is not the same as no clip under the key.
    void PutClip(const std::string& key, float seconds) {
        stub->PutAsset(key, AssetsManager::Type::Audio,
                       engine::AudioClip::Create(key, static_cast<int>(seconds * kRate), 1, kRate, false));
    }
    // A node that reads `seconds` of narration aloud and highlights its words.
    Value Narrator(int id, const char* clip) {
        // There is one timed word, from 0 to 0.2 s, whatever the length of the clip. The mesh, the
        // audio and the karaoke component sit on the same node.
        return NodeRec(id, T({{"mesh", QuadMesh(10, 2, "text")},
                              {"audio", T({{"key", clip}})},
                              {"karaoke", T({{"timings", L({T({{"from", F(0)}, {"to", F(0.2f)}})})}})}}));
    }
    AudioManager& audio() { return *player->audioManager; }
};

TEST_F(SoundActionsTest, TheSoundKindsJoinTheBookWithoutUnknownLines) {
    PutClip("clip", 1.0f);
    ASSERT_TRUE(OpenPage({Narrator(kNode, "clip")},
                         {Sound(1, {}), T({{"type", "Volume"}, {"id", 2}, {"action", 1}}),
                          T({{"type", "Karaoke"}, {"id", 3}, {"object", kNode}})}));
    // Each record has to come back as its own action class, so a sound kind that loads as
    // something else fails here.
    EXPECT_TRUE(Action<AudioAction>(1));
    EXPECT_TRUE(Action<VolumeAction>(2));
    EXPECT_TRUE(Action<KaraokeAction>(3));
    EXPECT_FALSE(log.Contains("Action not found"));
    EXPECT_FALSE(log.Contains("Unknown component"));
}

// Headless, the null sink plays the clip in step with the clock and the end is noticed.
TEST_F(SoundActionsTest, ASoundOfItsOwnPlaysToItsEndAndCompletes) {
    PutClip("clip", 0.3f);
    ASSERT_TRUE(OpenPage({}, {Sound(1, {})}));
    AudioAction* sound = Action<AudioAction>(1);
    sound->Start();
    EXPECT_EQ(trace.Take(), "Start>In");
    ASSERT_TRUE(sound->audioSource.get());
    EXPECT_EQ(sound->audioGo.get()->name, "audio");
    // At 0.2 s of a 0.3 s clip the sound must still be running; the next 0.2 s carry it past the
    // end.
    Seconds(0.2f);
    EXPECT_TRUE(sound->playing);
    EXPECT_TRUE(sound->hwPlaying);
    Seconds(0.2f);
    EXPECT_EQ(trace.Take(), "Complete>In");
    // The handle reads as null once the object is destroyed, so it can be asked after the sound
    // has ended.
    EXPECT_FALSE(sound->audioGo.get()) << "the sound's object goes with it";
}

TEST_F(SoundActionsTest, ASoundWithNothingToPlayCompletesAtOnce) {
    // In both cases a sound that waited for its end would hold up whatever is chained to Complete.
    struct Case {
        const char* what;
        float seconds;  // < 0: no clip under the key
    } cases[] = {{"no clip", -1.0f}, {"an empty clip", 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // SetUp's picture is put in again for the page opened after Fresh.
        stub->Put("text");
        // A negative length puts in no clip at all, so the record's key "clip" leads nowhere.
        if (c.seconds >= 0) PutClip("clip", c.seconds);
        ASSERT_TRUE(OpenPage({}, {Sound(1, {})}));
        Action<AudioAction>(1)->Start();
        // A single frame is all the sound may take to notice that there is nothing to play.
        Frame();
        EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
    }
}

TEST_F(SoundActionsTest, ANodesSoundPlaysOnItsAudioComponentAtTheActionsVolume) {
    PutClip("clip", 1.0f);
    ASSERT_TRUE(OpenPage({NodeRec(kNode, T({{"audio", T({{"key", "clip"}, {"volume", F(0.5f)}})}}))},
                         {Sound(1, {{"object", kNode}})}));
    AudioAction* sound = Action<AudioAction>(1);
    // The record has no volume of its own, so the 0.5 can only come from the node's component.
    sound->ResetAction();
    EXPECT_EQ(sound->Volume(), 0.5f) << "a reset takes the component's volume";
    sound->Start();
    // This source belongs to the component, not to the action. The action borrows it, so the
    // checks below look at it directly.
    engine::AudioSource* source = N(kNode)->audioComponent->audioSource;
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_FALSE(sound->audioSource.get()) << "no object of its own";
    // A change while playing reaches the source at once, with no frame in between.
    sound->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(source->volume(), 0.25f);
    sound->Stop();
    EXPECT_FALSE(source->isPlaying());
    // Stopping by hand leaves through Stop, and Complete stays silent.
    EXPECT_EQ(trace.Take(), "Start>In, Stop>In");
}

// So a page switch fades them with the page.
TEST_F(SoundActionsTest, APagesSoundsGoThroughThePlayersPageGroup) {
    PutClip("clip", 1.0f);
    ASSERT_TRUE(OpenPage({NodeRec(kNode, T({{"audio", T({{"key", "clip"}})}}))}, {Sound(1, {})}));
    ASSERT_TRUE(player->sceneAudioGroup);
    AudioAction* sound = Action<AudioAction>(1);
    sound->Start();
    ASSERT_TRUE(sound->audioSource.get());
    // The action makes this source itself when it starts, so it has to be put in the group at that
    // moment.
    EXPECT_EQ(sound->audioSource.get()->outputAudioMixerGroup(), player->sceneAudioGroup);
    // The component's source is in the same group although nothing has played on it here.
    EXPECT_EQ(N(kNode)->audioComponent->audioSource->outputAudioMixerGroup(), player->sceneAudioGroup);
}

TEST_F(SoundActionsTest, StartingASingletonStopsTheOtherSingletonsOfTheScene) {
    struct Case {
        bool firstPlaying;
        const char* trace;
    } cases[] = {{true, "1:Stop>In, 2:Start>In"}, {false, "2:Start>In"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstPlaying ? "first playing" : "first idle");
        Fresh();
        stub->Put("text");
        // Five seconds, so that no sound can end by itself and add a Complete to the trace.
        PutClip("clip", 5.0f);
        // Sounds 1 and 2 are singletons and sound 3 is not. Their sinks start at +0, +3 and +6,
        // matching the nine labels, so the trace tells which sound fired.
        ASSERT_TRUE(OpenPage({}, {Sound(1, {{"singleton", true}}, kSinkBase), Sound(2, {{"singleton", true}}, kSinkBase + 3),
                                  Sound(3, {}, kSinkBase + 6)},
                             {"1:Start", "1:Complete", "1:Stop", "2:Start", "2:Complete", "2:Stop", "3:Start",
                              "3:Complete", "3:Stop"}));
        AudioAction* first = Action<AudioAction>(1);
        AudioAction* other = Action<AudioAction>(3);
        if (c.firstPlaying) first->Start();
        other->Start();
        // Clears the Starts of sounds 1 and 3; what follows comes from starting sound 2 alone.
        trace.Take();
        Action<AudioAction>(2)->Start();
        EXPECT_FALSE(first->playing);
        EXPECT_TRUE(other->playing) << "not a singleton: left alone";
        EXPECT_TRUE(Action<AudioAction>(2)->playing);
        // The order counts too: the old singleton's Stop comes before the new one's Start.
        EXPECT_EQ(trace.Take(), c.trace) << "the first says Stop only when it was playing";
    }
}

TEST_F(SoundActionsTest, ASoundWhoseTagIsOffStartsPausedAndResumesWithTheTag) {
    PutClip("clip", 0.3f);
    // Set before the page opens, so the sound has to ask for the tag's state when it starts and
    // cannot rely on hearing a change.
    audio().Set("birds", false);
    ASSERT_TRUE(OpenPage({}, {Sound(1, {{"tag", "birds"}})}));
    AudioAction* sound = Action<AudioAction>(1);
    sound->Start();
    EXPECT_TRUE(sound->paused);
    // More than three times the clip's length: a sound that ran on silently would have completed
    // by now.
    Seconds(1.0f);
    EXPECT_EQ(trace.Take(), "Start>In") << "held while the tag is off";
    // The sound resumes inside this call, as the next line checks it without a frame passing.
    audio().Set("birds", true);
    EXPECT_FALSE(sound->paused);
    // The full 0.3 s are still to be played, because the sound was held from its first moment.
    Seconds(0.5f);
    EXPECT_EQ(trace.Take(), "Complete>In");
}

TEST_F(SoundActionsTest, WhileTheSceneIsPausedNoTagChangeResumesALocalSound) {
    PutClip("clip", 0.3f);
    Scene* page = OpenPage({}, {Sound(1, {{"tag", "birds"}})});
    AudioAction* sound = Action<AudioAction>(1);
    sound->Start();
    // The tag is on at this point, so only the scene holds the sound.
    page->SetPaused(true);
    EXPECT_TRUE(sound->paused);
    audio().Set("birds", false);
    audio().Set("birds", true);
    // Switching the tag off and on again must not lift the scene's hold. The sound plays only when
    // both switches allow it.
    EXPECT_TRUE(sound->paused);
    Seconds(1.0f);
    EXPECT_EQ(trace.Take(), "Start>In");
    // With the tag back on, the scene's hold was the last one, so this lets the sound run to its
    // end.
    page->SetPaused(false);
    Seconds(0.5f);
    EXPECT_EQ(trace.Take(), "Complete>In");
}

TEST_F(SoundActionsTest, PausingTheSceneLeavesTheBackgroundTrackPlaying) {
    PutClip("clip", 5.0f);
    // "global" hands the clip to the book's background track, and "loop" keeps it from ending
    // during the test.
    Scene* page = OpenPage({}, {Sound(1, {{"global", true}, {"loop", true}})});
    AudioAction* sound = Action<AudioAction>(1);
    sound->Start();
    EXPECT_EQ(trace.Take(), "Start>In");
    EXPECT_FALSE(sound->playing) << "the track is the book's, not the action's";
    Seconds(0.6f);
    ASSERT_TRUE(sound->globalSubAudio.get());
    engine::AudioSource* track = sound->globalSubAudio.get()->audioSource;
    ASSERT_TRUE(track);
    page->SetPaused(true);
    // The scene's pause holds the page's own sounds; a track that belongs to the book plays on
    // through it.
    EXPECT_TRUE(track->isPlaying());
    page->SetPaused(false);
    sound->Stop();
    // The track stops being the current one as soon as Stop is called, without waiting for the
    // fade to finish.
    EXPECT_FALSE(sound->globalAudio()->currentAudio.get()) << "stopping a global sound fades the track out";
}

TEST_F(SoundActionsTest, AVolumeFadeMovesLinearlyAndWaitsWhileTheSceneIsPaused) {
    PutClip("clip", 10.0f);
    // The fade has the first three sinks and the sound the next three, labelled "s:", so the two
    // cannot be mixed up in the trace.
    Scene* page = OpenPage({}, {Sound(1, {}, kSinkBase + 3),
                                T({{"type", "Volume"}, {"id", 2}, {"action", 1}, {"volume", F(0)}, {"time", F(1.0f)},
                                   {"relations", ExitsTo(kSinkBase)}})},
                           {"Start", "Complete", "Stop", "s:Start", "s:Complete", "s:Stop"});
    AudioAction* sound = Action<AudioAction>(1);
    sound->Start();
    // Drops the sound's own "s:Start".
    trace.Take();
    Action<VolumeAction>(2)->Start();
    Seconds(0.5f);
    // Halfway from 1 to 0 in one second is 0.5. The margin of 0.03 is 30 ms of fade.
    EXPECT_NEAR(sound->Volume(), 0.5f, 0.03f);
    // The action keeps the volume and the source plays at it; the fade has to move both together.
    EXPECT_NEAR(sound->audioSource.get()->volume(), 0.5f, 0.03f);
    page->SetPaused(true);
    // A fade that ran on would be at 0 long before this second is over.
    Seconds(1.0f);
    EXPECT_NEAR(sound->Volume(), 0.5f, 0.03f);
    page->SetPaused(false);
    // With the half second before the pause this makes 1.1 s, just past the end of the fade.
    Seconds(0.6f);
    EXPECT_EQ(sound->Volume(), 0.0f);
    // No "s:" entry appears: fading a sound to nothing neither stops nor completes it.
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
}

TEST_F(SoundActionsTest, AVolumeOfNoTimeIsSetAndCompletesAtOnce) {
    PutClip("clip", 10.0f);
    ASSERT_TRUE(OpenPage({}, {Sound(1, {}, kSinkBase + 3),
                              T({{"type", "Volume"}, {"id", 2}, {"action", 1}, {"volume", F(0.3f)},
                                 {"relations", ExitsTo(kSinkBase)}})},
                         {"Start", "Complete", "Stop", "s:Start", "s:Complete", "s:Stop"}));
    // The record has no "time", and sound 1 was never started. The volume is set on the idle
    // action, and Complete follows within the same call.
    Action<VolumeAction>(2)->Start();
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
    EXPECT_FLOAT_EQ(Action<AudioAction>(1)->Volume(), 0.3f);
}

TEST_F(SoundActionsTest, ANarrationReadsToItsEndHeadlessAndFiresItsCompletion) {
    PutClip("clip", 0.4f);
    ASSERT_TRUE(OpenPage({Narrator(kNode, "clip")},
                         {T({{"type", "Karaoke"}, {"id", 1}, {"object", kNode}, {"highlight_type", "word"},
                             {"autostart", true}, {"relations", BaseExits()}})},
                         {"Start", "Complete", "Stop"}, false));
    // The record asks for "autostart", so showing the page is what starts the narration; the test
    // never calls Start itself.
    Show(player->project->references.GetScene(kPage));
    EXPECT_EQ(trace.Take(), "Start>In");
    EXPECT_EQ(N(kNode)->karaokeComponent->highlightType, KaraokeComponent::HighlightType::Word);
    // 0.1 s lies inside the only word's time of 0 to 0.2 s.
    Seconds(0.1f);
    EXPECT_EQ(Mesh(kNode)->MaterialsClone().at(0)->GetFloat("_To"), 1.0f) << "the first word lit";
    // Makes 0.6 s in all, past the end of the 0.4 s clip. The word is over at 0.2 s, but Complete
    // belongs to the end of the narration.
    Seconds(0.5f);
    EXPECT_EQ(trace.Take(), "Complete>In");
}

TEST_F(SoundActionsTest, KaraokeHighlightTypeFromTheRecord) {
    struct Case {
        // A null value means that the record has no such key. An unknown word such as "sparkle"
        // and a missing key both fall back to Fill.
        Value type;
        KaraokeComponent::HighlightType expected;
    } cases[] = {{Value("word"), KaraokeComponent::HighlightType::Word},
                 {Value("fill"), KaraokeComponent::HighlightType::Fill},
                 {Value("sparkle"), KaraokeComponent::HighlightType::Fill},
                 {Value(), KaraokeComponent::HighlightType::Fill}};
    for (const Case& c : cases) {
        Fresh();
        stub->Put("text");
        Value record = T({{"type", "Karaoke"}, {"id", 1}, {"object", kNode}});
        // The key is left out altogether for the null case, rather than set to null.
        if (!c.type.IsNull()) record.AsTable()->Set("highlight_type", c.type);
        // No clip is put in and nothing is started: the type is read from the record when the page
        // opens.
        ASSERT_TRUE(OpenPage({Narrator(kNode, "clip")}, {record}));
        EXPECT_EQ(Action<KaraokeAction>(1)->highlightType, c.expected) << c.type.ToText();
    }
}

TEST_F(SoundActionsTest, StartingASecondNarrationSilencesTheFirstWithoutItsRelations) {
    // Both clips outlast the 0.4 s of the test, so the first can only fall silent because the
    // second started.
    PutClip("one", 5.0f);
    PutClip("two", 5.0f);
    ASSERT_TRUE(OpenPage({Narrator(kNode, "one"), Narrator(kNode + 1, "two")},
                         {T({{"type", "Karaoke"}, {"id", 1}, {"object", kNode}, {"relations", ExitsTo(kSinkBase)}}),
                          T({{"type", "Karaoke"}, {"id", 2}, {"object", kNode + 1}, {"relations", ExitsTo(kSinkBase + 3)}})},
                         {"1:Start", "1:Complete", "1:Stop", "2:Start", "2:Complete", "2:Stop"}));
    Action<KaraokeAction>(1)->Start();
    Seconds(0.2f);
    Action<KaraokeAction>(2)->Start();
    Seconds(0.2f);
    EXPECT_FALSE(N(kNode)->audioComponent->IsPlaying());
    EXPECT_TRUE(N(kNode + 1)->audioComponent->IsPlaying());
    // The first narration ends without its Stop, unlike a singleton sound, so nothing chained to
    // it runs when another takes over.
    EXPECT_EQ(trace.Take(), "1:Start>In, 2:Start>In");
}

TEST_F(SoundActionsTest, ANarrationFollowsItsTagEvenBehindAPopup) {
    PutClip("clip", 0.4f);
    Scene* page = OpenPage({Narrator(kNode, "clip")},
                           {T({{"type", "Karaoke"}, {"id", 1}, {"object", kNode}, {"tag", "narration"},
                               {"relations", BaseExits()}})});
    // The tag goes off before the narration starts, which therefore begins paused but still fires
    // its Start.
    audio().Set("narration", false);
    Action<KaraokeAction>(1)->Start();
    EXPECT_TRUE(N(kNode)->audioComponent->IsPaused());
    page->SetPaused(true);
    audio().Set("narration", true);
    // The tag alone decides here: the narration resumes while the scene is still paused, where a
    // local sound would stay held.
    EXPECT_FALSE(N(kNode)->audioComponent->IsPaused());
    page->SetPaused(false);
    // 0.6 s is enough for the whole 0.4 s clip, however little of it has been read so far.
    Seconds(0.6f);
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
}

TEST_F(SoundActionsTest, TagListenersEndWhenTheBookCloses) {
    PutClip("clip", 1.0f);
    ASSERT_TRUE(OpenPage({Narrator(kNode, "clip")},
                         {Sound(1, {}), T({{"type", "Karaoke"}, {"id", 2}, {"object", kNode}}),
                          T({{"type", "TapTween"}, {"id", 3}, {"objects", Ids({kNode})}})}));
    // The sound, the narration and the tap action each listen, even without a tag in their
    // records. Others may listen as well, so this is a lower bound; it makes sure there is
    // something to remove.
    EXPECT_GE(audio().onChange.size(), 3u);
    bool closed = false;
    // Unload reports its end through the callback, which may come some frames later. The loop
    // gives it up to ten, and `closed` must outlive the callback, which holds it by reference.
    player->Unload([&] { closed = true; });
    for (int i = 0; i < 10 && !closed; ++i) Frame();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(audio().onChange.empty());
    audio().Set("narration", false);  // heard by nobody, reaches no freed action
    Frame();
}

}  // namespace
