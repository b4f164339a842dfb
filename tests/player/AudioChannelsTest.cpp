// The player's audio channels and its host binding: volumes and tag states that come back when a
// book is opened again, narration and tips excluding each other, one-shot sounds, the background
// track that goes on across pages with its fades, the host hooks, the settings store and the
// device facts.

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ThreadPool.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/BOR.h"
#include "foundation/prefs/Prefs.h"
#include "player/AudioManager.h"
#include "player/GlobalAudio.h"
#include "player/GlobalAudioSubAudio.h"
#include "player/PlayerStoreBinding.h"
#include "player/PopupCanvas.h"
#include "player/QualityManager.h"
#include "player/ScreenOrientationManager.h"
#include "player/assets/AssetsManager.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/player/assets/AssetsTestSupport.h"
#include "testing/servers/TempFolder.h"

namespace {

using namespace PlayerTest;
using assets_test::Wav;
using ViziVuzuza::AudioManager;
using ViziVuzuza::GlobalAudio;
using ViziVuzuza::Player;
using ViziVuzuza::PlayerStoreBinding;
using ViziVuzuza::QualityManager;

constexpr float kFrame = 1.0f / 60.0f;

// Every tag change heard, as "tag=on|off".
struct TagLog {
    std::vector<std::string> heard;
    void Listen(AudioManager& audio) {
        // The callback keeps this log's address, so the log must live as long as tags can still
        // change. Where a log is made inside a loop, the next round's Initialize drops the
        // listener before another tag is set.
        audio.onChange.Add([this](const std::string& tag, bool on) { heard.push_back(tag + (on ? "=on" : "=off")); });
    }
};

class AudioChannels : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        engine::Paths::SetTemporaryCachePath(temp / "cache");
    }

    AudioManager& audio() { return *player->audioManager; }
    PlayerStoreBinding& binding() { return *player->playerStoreBinding; }

    // Waiting for the thread pool after the step means background work begun in one frame is
    // finished before the next, so the frame counts in these tests do not depend on how fast the
    // machine is.
    void Frame(float dt = kFrame) {
        engine::Engine::Instance().Step(dt);
        engine::ThreadPool::Shared().WaitIdle();
    }
    void Frames(float seconds) {
        // The small tolerance absorbs rounding in the summed frame times. For 0.1 s the sixth step
        // brings t to about 0.1, and without the tolerance a sum a hair too low would run a
        // seventh frame.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) Frame();
    }

    // A book of three pages (no main menu) whose package holds the sounds named, each `samples`
    // long at 22050 Hz.
    std::string WriteBook(const std::string& name, const std::string& uuid,
                          const std::vector<std::pair<std::string, int>>& sounds = {}) {
        // Pages are addressed by their place in this list, not by scene id: ids 10, 11 and 12 are
        // pages 0, 1 and 2.
        TablePtr record = Book({SceneRec(10, "scene2d", {{"name", "One"}}), SceneRec(11, "scene2d", {{"name", "Two"}}),
                                SceneRec(12, "scene2d", {{"name", "Three"}})});
        record->Set("uuid", Value(uuid));
        auto files = std::make_shared<ArrayList>();
        for (const auto& [key, samples] : sounds) {
            temp.Write(name + "/" + key + ".wav", Wav(samples));
            // The record lists the file with its extension, while tests ask for the sound by the
            // bare key, so "theme.wav" is played as "theme".
            files->Add(key + ".wav");
        }
        record->Set("files", Value(files));
        const std::vector<uint8_t> bytes = BOR::Encode(Value(record)).value;
        // Built from the byte range and not from a character pointer, because the encoded record
        // may contain zero bytes that would cut the text short.
        temp.Write(name + "/out.data", std::string(bytes.begin(), bytes.end()));
        return temp / name;
    }

    // Gives up after 600 frames, ten seconds of engine time. The result is false both when the
    // player reports an error and when neither callback has come by then.
    bool LoadAndWait(const std::string& where) {
        bool done = false, failed = false;
        player->Load("host-id", where, [&] { done = true; }, [&](Player::Error) { failed = true; });
        for (int i = 0; i < 600 && !done && !failed; ++i) Frame();
        return done;
    }
    void UnloadAndWait() {
        bool closed = false;
        player->Unload([&] { closed = true; });
        for (int i = 0; i < 200 && !closed; ++i) Frame();
        // A fatal assertion inside a helper leaves only the helper; the calling test goes on with
        // its next line.
        ASSERT_TRUE(closed);
        // One more frame after the callback lets whatever the unload left for the next step finish
        // before the test looks around or opens another book.
        Frame();
    }
    void SwitchAndWait(int page) {
        player->SwitchToPage(page);
        // Both conditions are needed: the index must be the wanted page and the player must have
        // stopped loading. 200 frames is a little over three seconds.
        for (int i = 0; i < 200 && (player->loading || player->GetCurrentPageIndex() != page); ++i) Frame();
        ASSERT_EQ(player->GetCurrentPageIndex(), page);
    }
    // Waits for a track's clip to arrive.
    void WaitPlaying(GlobalAudio::SubAudio* track) {
        // A track counts as playing once its clip is there, even if a switched-off tag holds its
        // source paused. This therefore waits for the clip and not for audible sound.
        for (int i = 0; i < 300 && !track->IsPlaying(); ++i) Frame();
        ASSERT_TRUE(track->IsPlaying());
    }

    pbtest::TempFolder temp{"pb-audio-channels"};
};

// --- Tags ---

TEST_F(AudioChannels, TagsAreOnUntilSwitchedAndCompareTrimmedAndLowerCased) {
    struct Case {
        const char* set;
        bool value;
        const char* get;
        bool expected;
    };
    // Spelling is levelled on both sides: " Music " is stored so that "music" finds it, and
    // "CUSTOM-TAG" finds "custom-tag". Tags that nobody has set, such as "another", read as on,
    // and switching narration off does not touch tips.
    const Case cases[] = {
        {"soundfx", false, "SoundFX", false},  {"SoundFX", false, "soundfx", false},
        {" Music ", false, "music", false},    {"narration", false, "tips", true},
        {"custom-tag", false, "", true},       {"custom-tag", false, "another", true},
        {"custom-tag", false, "CUSTOM-TAG", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " -> " + c.get);
        // Clears what the previous row switched, so that each row starts with its tags on.
        audio().Initialize();
        EXPECT_TRUE(audio().Get(c.get)) << "nothing switched yet";
        audio().Set(c.set, c.value);
        EXPECT_EQ(audio().Get(c.get), c.expected);
    }
}

TEST_F(AudioChannels, NarrationAndTipsTurnEachOtherOffAndListenersHearTheRequestFirst) {
    struct Case {
        const char* before;  // switched off first, or none
        const char* set;
        bool value;
        std::vector<std::string> heard;
        bool narration, tips;
    };
    // Only a real change sets off the exclusion. In the second row narration was off, so switching
    // it on is heard as "narration=on" and then forces "tips=off". In the fourth row the listener
    // gets "Narration" just as the caller spelled it, while the partner is announced in lower
    // case.
    const Case cases[] = {
        {nullptr, "narration", true, {}, true, true},  // both on already: nothing changes
        {"narration", "narration", true, {"narration=on", "tips=off"}, true, false},
        {"tips", "tips", true, {"tips=on", "narration=off"}, false, true},
        {"narration", "Narration", true, {"Narration=on", "tips=off"}, true, false},
        {nullptr, "tips", false, {"tips=off"}, true, false},  // off leaves the other alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        audio().Initialize();
        // Done before the log starts listening, so this preparation does not show up among the
        // expected changes.
        if (c.before) audio().Set(c.before, false);
        TagLog log;
        log.Listen(audio());
        audio().Set(c.set, c.value);
        EXPECT_EQ(log.heard, c.heard);
        EXPECT_EQ(audio().Get("narration"), c.narration);
        EXPECT_EQ(audio().Get("tips"), c.tips);
    }
}

TEST_F(AudioChannels, SwitchingATagToItsStateWritesAndRaisesNothing) {
    ASSERT_TRUE(player->settings);
    TagLog log;
    log.Listen(audio());
    // The tag is on by default, so this request is no change: no listener runs and the store stays
    // unmodified.
    audio().Set("SoundFX", true);
    audio().Set("", false);
    EXPECT_TRUE(log.heard.empty());
    EXPECT_FALSE(player->settings->dirty());

    audio().Set("SoundFX", false);
    EXPECT_EQ(player->settings->Get("audio-manager-tag-SoundFX").TryGet<bool>() != nullptr, true);
    // The fallback is the opposite of the expected value, so a missing entry would fail the check.
    // The key carries the tag in the spelling of the call that switched it.
    EXPECT_FALSE(player->settings->Get<bool>("audio-manager-tag-SoundFX", true));
    // Saving clears the dirty flag, so the check below sees only what the next call does.
    player->settings->Save();
    audio().Set("soundfx", false);
    EXPECT_FALSE(player->settings->dirty()) << "the same state under another spelling changes nothing";
}

// Unlike the tag states, this lookup does not level the spelling: "Music" with a capital gets the
// effects volume 0.3, and only "music" gets 0.7.
TEST_F(AudioChannels, OnlyExactlyMusicUsesTheMusicVolume) {
    audio().SetSoundFXVolume(0.3f);
    audio().SetMusicVolume(0.7f);
    const std::pair<const char*, float> cases[] = {
        {"music", 0.7f}, {"Music", 0.3f}, {"SoundFX", 0.3f}, {"", 0.3f}, {"narration", 0.3f},
    };
    for (const auto& [tag, volume] : cases) EXPECT_FLOAT_EQ(audio().VolumeByTag(tag), volume) << tag;
}

TEST_F(AudioChannels, InitializeForgetsTagsAndListenersAndTakesTheHostsVolumes) {
    TagLog log;
    log.Listen(audio());
    audio().Set("narration", false);
    // The fields are written directly and not through the setters, so the audio manager learns of
    // the new values only when it is initialized.
    binding().soundFxVolume = 0.4f;
    binding().musicVolume = 0.6f;
    int volumeChanges = 0;
    audio().onAudioVolumeChange.Add([&] { volumeChanges++; });

    audio().Initialize();
    EXPECT_TRUE(audio().Get("narration"));
    EXPECT_FLOAT_EQ(audio().SoundFXVolume(), 0.4f);
    EXPECT_FLOAT_EQ(audio().MusicVolume(), 0.6f);
    EXPECT_EQ(volumeChanges, 2) << "each volume that changed is announced";
    // This change comes after Initialize, so a log that was still attached would hold a second
    // entry.
    audio().Set("music", false);
    EXPECT_EQ(log.heard, std::vector<std::string>{"narration=off"}) << "listeners of the last book are gone";
}

// --- Persisted across a reload ---

TEST_F(AudioChannels, EveryOpenStartsWithAllTagsOnWhileSwitchesAreStillStored) {
    const std::string book = WriteBook("book", "story-1");
    const std::string other = WriteBook("other", "story-2");
    ASSERT_TRUE(LoadAndWait(book));
    EXPECT_FALSE(audio().Get("tips")) << "tips are off in a freshly opened book";
    audio().Set("narration", false);
    audio().Set("SoundFX", false);
    // Set through the binding, which outlives the book; that is why both volumes are still in
    // force after the reload below.
    binding().SetSoundFXVolume(0.25f);
    binding().SetMusicVolume(0.5f);
    UnloadAndWait();
    EXPECT_FALSE(player->settings) << "the store is closed with the book";

    // The store's file, read the way a fresh run reads it: every switch was written.
    const std::shared_ptr<Prefs::Data> stored = Prefs::Load("app-story-1");
    EXPECT_FALSE(stored->Get<bool>("audio-manager-tag-narration", true));
    EXPECT_FALSE(stored->Get<bool>("audio-manager-tag-SoundFX", true));
    // The test itself never switched tips. The stored false comes from opening the book, which
    // turns tips off through the same path that writes to the store.
    EXPECT_FALSE(stored->Get<bool>("audio-manager-tag-tips", true));

    // Nothing reads them back: the same book opens with its tags on again (tips off, as always).
    ASSERT_TRUE(LoadAndWait(book));
    EXPECT_TRUE(audio().Get("narration"));
    EXPECT_TRUE(audio().Get("soundfx"));
    EXPECT_TRUE(audio().Get("music"));
    EXPECT_FALSE(audio().Get("tips"));
    EXPECT_FLOAT_EQ(audio().SoundFXVolume(), 0.25f) << "the volumes are the host's, for every book";
    EXPECT_FLOAT_EQ(audio().MusicVolume(), 0.5f);
    // Switched off once more so that the other book, opening with narration on, shows that no
    // state is carried from one book to the next.
    audio().Set("narration", false);
    UnloadAndWait();

    ASSERT_TRUE(LoadAndWait(other));
    EXPECT_TRUE(audio().Get("SoundFX"));
    EXPECT_TRUE(audio().Get("narration"));
    UnloadAndWait();
}

TEST_F(AudioChannels, ABookWithoutUuidUsesTheSharedStoreAndPausingWritesOnlyAChangedStore) {
    ASSERT_TRUE(player->settings);
    EXPECT_EQ(player->settings->id(), "book-player") << "before any book";
    const std::string file = Prefs::GetPath("book-player");

    // Pausing writes the store only if something in it changed. The three calls separate the
    // conditions: paused but unchanged, changed but resuming, and finally changed and pausing,
    // which creates the file.
    player->OnApplicationPause(true);
    EXPECT_FALSE(std::filesystem::exists(file)) << "an unchanged store writes nothing";
    audio().Set("narration", false);
    player->OnApplicationPause(false);
    EXPECT_FALSE(std::filesystem::exists(file)) << "resuming writes nothing";
    player->OnApplicationPause(true);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(Prefs::Load("book-player")->Get<bool>("audio-manager-tag-narration", true));

    const struct {
        const char* uuid;
        const char* store;
    } cases[] = {{"", "book-player"}, {"abc", "app-abc"}};
    for (const auto& c : cases) {
        TablePtr record = Book({SceneRec(10, "scene2d")});
        record->Set("uuid", Value(std::string(c.uuid)));
        Open(record);
        ASSERT_TRUE(player->settings);
        EXPECT_EQ(player->settings->id(), c.store);
        player->Unload();
        // Lets the closed book settle for a frame before the next one is opened on the same
        // player.
        Frame();
    }
}

// --- One-shot sounds ---

TEST_F(AudioChannels, OneShotSoundsPlayAtTheEffectsVolumeAndCompleteAfterTheirLength) {
    audio().SetSoundFXVolume(0.5f);
    // 11025 samples at 22050 a second last half a second. The checks sit on either side of that:
    // after 0.4 s nothing has completed, and after 0.6 s the callback has run once.
    auto clip = engine::AudioClip::Create("click", 11025, 1, 22050, false);  // 0.5 s
    int completed = 0;
    engine::AudioSource* source = audio().PlaySoundShot(clip, 0.8f, [&] { completed++; });
    ASSERT_TRUE(source);
    // The source is destroyed when its sound is over, which leaves the raw pointer dangling. The
    // handle turns null instead and is the one to ask afterwards.
    engine::Handle<engine::AudioSource> shot(source);
    EXPECT_TRUE(source->isPlaying());
    // The shot's own volume is multiplied by the effects volume: 0.8 times 0.5 is 0.4.
    EXPECT_FLOAT_EQ(source->volume(), 0.4f);
    audio().Set("SoundFX", false);
    EXPECT_TRUE(source->isPlaying()) << "tags are not consulted";
    Frames(0.4f);
    EXPECT_EQ(completed, 0);
    Frames(0.2f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(shot.get()) << "the source goes with its sound";

    // Without a clip there is no source to return, and the completion is dropped and not called,
    // so callers cannot count on hearing back.
    EXPECT_EQ(audio().PlaySoundShot(nullptr, 1.0f, [&] { completed++; }), nullptr);
    Frames(0.1f);
    EXPECT_EQ(completed, 1) << "no clip, no completion";
}

TEST_F(AudioChannels, RemoveAllEndsOneShotSoundsWithoutTheirCompletion) {
    auto clip = engine::AudioClip::Create("page-flip", 22050, 1, 22050, false);
    int completed = 0;
    engine::Handle<engine::AudioSource> a(audio().PlaySoundShot(clip, 1.0f, [&] { completed++; }));
    engine::Handle<engine::AudioSource> b(audio().PlaySoundShot(clip, 1.0f, [&] { completed++; }));
    ASSERT_TRUE(a.get() && b.get());
    Frames(0.2f);
    audio().RemoveAll();
    // RemoveAll takes the clip away at once, but the source itself still exists at this point and
    // is gone only after further frames.
    EXPECT_FALSE(a->clip());
    // Runs to 1.7 s in all, well past the one-second clip, so a completion that was merely late
    // would be caught.
    Frames(1.5f);
    EXPECT_FALSE(a.get());
    EXPECT_FALSE(b.get());
    EXPECT_EQ(completed, 0);
}

// --- The background track ---

TEST_F(AudioChannels, TheBackgroundTrackGoesOnAcrossPagesAndFadesInAndOut) {
    ASSERT_TRUE(LoadAndWait(WriteBook("tracks", "tracks", {{"theme", 44100}, {"night", 44100}})));
    // The host's music volume scales every track tagged "music", which is why the target below is
    // 0.8 times 0.5, or 0.4.
    binding().SetMusicVolume(0.5f);
    GlobalAudio* global = GlobalAudio::ForProject(*player->project);
    ASSERT_TRUE(global);
    EXPECT_EQ(global, GlobalAudio::ForProject(*player->project)) << "one per book";

    GlobalAudio::SubAudio* theme = global->Play("theme", true, 0.8f, 1.0f, "music");
    ASSERT_TRUE(theme);
    WaitPlaying(theme);
    // Needed because the track destroys itself after its fade; the raw pointer may be used only
    // while this handle is set.
    engine::Handle<GlobalAudio::SubAudio> themeHandle(theme);
    const float target = 0.8f * 0.5f;
    EXPECT_LT(theme->Volume(), 0.1f * target) << "it starts silent";
    Frames(0.25f);
    // The fade takes half a second, so after 0.25 s the volume should be near 0.2. The margin of
    // 0.04 allows for the frames that pass between the clip's arrival and the first check.
    EXPECT_NEAR(theme->Volume(), target / 2, 0.1f * target) << "half way up after a quarter second";
    Frames(0.3f);
    EXPECT_FLOAT_EQ(theme->Volume(), target);

    SwitchAndWait(1);
    SwitchAndWait(2);
    ASSERT_TRUE(themeHandle.get()) << "the track outlives the pages";
    EXPECT_TRUE(theme->audioSource->isPlaying());
    EXPECT_EQ(global->Play("theme", true, 0.1f, 2.0f, "music"), theme) << "the same key keeps the track";
    // Asking again for the key that is already playing returns the running track as it is; the
    // pitch of 2 passed in that call is not applied.
    EXPECT_FLOAT_EQ(theme->audioSource->pitch(), 1.0f);

    GlobalAudio::SubAudio* night = global->Play("night", true, 1.0f, 1.0f, "music");
    ASSERT_NE(night, theme);
    // The new track becomes the current one at once, before its clip has arrived, while the old
    // one lives on by itself until its fade is done.
    EXPECT_EQ(global->currentAudio.get(), night);
    WaitPlaying(night);
    Frames(0.1f);
    ASSERT_TRUE(themeHandle.get()) << "the old track fades out beside the new one";
    EXPECT_LT(theme->Volume(), target);
    EXPECT_GT(night->Volume(), 0.0f);
    // Together with the 0.1 s above this is longer than the half-second fade, so the old track
    // must be gone and the new one at its full 1.0 times 0.5.
    Frames(0.6f);
    EXPECT_FALSE(themeHandle.get()) << "faded out and gone";
    EXPECT_FLOAT_EQ(night->Volume(), 0.5f);
    auto themeClip = player->assetsManager->GetResource("theme");
    ASSERT_TRUE(themeClip);
    // The clip stays known to the assets manager with nobody holding it. A count above zero here
    // would mean that the finished track still kept its clip in use.
    EXPECT_EQ(themeClip->referenceCount, 0) << "the old track gave its clip back";
    EXPECT_GT(player->assetsManager->GetResource("night")->referenceCount, 0);

    engine::Handle<GlobalAudio::SubAudio> nightHandle(night);
    // Stop empties the current slot immediately, yet the track is still there to fade out and
    // disappears within the next 0.6 s.
    global->Stop();
    EXPECT_FALSE(global->currentAudio.get());
    Frames(0.6f);
    EXPECT_FALSE(nightHandle.get());
}

TEST_F(AudioChannels, ATrackThatDoesNotLoopCompletesOnceAfterItsLengthAndHoldsWhileItsTagIsOff) {
    ASSERT_TRUE(LoadAndWait(WriteBook("once", "once", {{"story", 22050}})));  // 1 s
    GlobalAudio* global = GlobalAudio::ForProject(*player->project);
    int completed = 0;
    GlobalAudio::SubAudio* story = global->Play("story", false, 1.0f, 1.0f, "narration", [&] { completed++; });
    engine::Handle<GlobalAudio::SubAudio> handle(story);
    WaitPlaying(story);
    Frames(0.5f);

    // The tag is matched without regard to capitals, so "Narration" pauses a track that was
    // started under "narration".
    audio().Set("Narration", false);
    EXPECT_TRUE(story->paused);
    EXPECT_FALSE(story->audioSource->isPlaying());
    // The pause lasts as long as the whole clip. If paused time counted towards the length, the
    // track would have completed here.
    Frames(1.0f);
    EXPECT_EQ(completed, 0) << "a silenced story has not been heard";

    audio().Set("narration", true);
    EXPECT_TRUE(story->audioSource->isPlaying());
    // Heard so far: 0.5 s before the pause and now 0.4 s, or 0.9 s of a one-second clip. The 0.2 s
    // that follow carry it past the end.
    Frames(0.4f);
    EXPECT_EQ(completed, 0);
    Frames(0.2f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(story->IsPlaying());
    Frames(0.6f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(handle.get()) << "it fades out and goes after its end";
}

TEST_F(AudioChannels, ATrackStartedWhileItsTagIsOffWaitsPaused) {
    ASSERT_TRUE(LoadAndWait(WriteBook("paused", "paused", {{"theme", 44100}})));
    // Switched off before the track exists, so the track has to ask for the tag's state when it
    // starts; there is no later change for it to hear.
    audio().Set("music", false);
    GlobalAudio::SubAudio* theme = GlobalAudio::ForProject(*player->project)->Play("theme", true, 1.0f, 1.0f, "music");
    WaitPlaying(theme);
    EXPECT_TRUE(theme->paused);
    EXPECT_FALSE(theme->audioSource->isPlaying());
    audio().Set("SoundFX", true);
    // The tag was already on, so of the two calls only this one is a real change that reaches the
    // listeners. The music track must ignore it.
    audio().Set("SoundFX", false);
    EXPECT_FALSE(theme->audioSource->isPlaying()) << "another tag leaves it alone";
    audio().Set("music", true);
    EXPECT_TRUE(theme->audioSource->isPlaying());
}

// --- Host binding ---

TEST_F(AudioChannels, WithoutAHostTheBindingAnswersAndCompletesByItself) {
    PlayerStoreBinding& host = binding();
    EXPECT_FALSE(host.IsRated());
    int completions = 0;
    // With no hook attached the completion is called before Rate returns, so a page waiting for it
    // is not left hanging. A null completion is accepted as well and simply not called.
    host.Rate([&] { completions++; });
    host.OpenSocialPage("https://example.org/page", [&] { completions++; });
    host.Rate(nullptr);
    EXPECT_EQ(completions, 2);
    // These have no completion to report; the point is that calling them with no listener attached
    // does no harm.
    host.OpenURL("https://example.org");
    host.OpenScene("id", 0, 1);
    host.SwitchBackToStore();
}

TEST_F(AudioChannels, HostHooksRunInOrderAndTheLastRatedAnswerCounts) {
    PlayerStoreBinding& host = binding();
    std::vector<std::string> calls;
    // Both hooks write to the same flag in the order they were added, so the second one's false
    // replaces the first one's true.
    host.isRated.Add([&](bool& rated) { calls.push_back("rated-1"); rated = true; });
    host.isRated.Add([&](bool& rated) { calls.push_back("rated-2"); rated = false; });
    PlayerStoreBinding::Completion pending;
    // The hook keeps the completion for later, as a host would while its dialog is open. From then
    // on only the host can finish the request, and the binding must not complete it on its own.
    host.onRate.Add([&](const PlayerStoreBinding::Completion& done) { calls.push_back("rate"); pending = done; });
    host.onOpenSocialPage.Add([&](const std::string& url, const PlayerStoreBinding::Completion& done) {
        calls.push_back("social " + url);
        done();
    });
    host.onOpenUrl.Add([&](const std::string& url) { calls.push_back("url " + url); });
    host.onOpenUrl.Add([&](const std::string& url) { calls.push_back("url again " + url); });
    host.onSwitchBackToStore.Add([&] { calls.push_back("back"); });

    EXPECT_FALSE(host.IsRated());
    int rated = 0;
    host.Rate([&] { rated++; });
    EXPECT_EQ(rated, 0) << "the host completes when the user is done";
    ASSERT_TRUE(pending);
    pending();
    EXPECT_EQ(rated, 1);
    host.OpenSocialPage("s", [&] { rated++; });
    host.OpenURL("u");
    host.SwitchBackToStore();
    EXPECT_EQ(calls, (std::vector<std::string>{"rated-1", "rated-2", "rate", "social s", "url u", "url again u", "back"}));
    EXPECT_EQ(rated, 2);
}

TEST_F(AudioChannels, TheHostHearsOfEveryPageAndOfABookWithoutMainMenuWantingToLeave) {
    std::vector<std::string> scenes;
    binding().onOpenScene.Add([&](const std::string& id, int page, int total) {
        scenes.push_back(id + " " + std::to_string(page) + "/" + std::to_string(total));
    });
    int back = 0;
    binding().onSwitchBackToStore.Add([&] { back++; });
    ASSERT_TRUE(LoadAndWait(WriteBook("pages", "pages")));
    SwitchAndWait(2);
    // The id is the one handed to Load, not the book's uuid. Opening reports the first page as 0,
    // and the total counts all three pages.
    EXPECT_EQ(scenes, (std::vector<std::string>{"host-id 0/3", "host-id 2/3"}));
    // The book has no main menu to go to, so the request is passed to the host as a wish to return
    // to the store.
    player->SwitchToMainMenu();
    EXPECT_EQ(back, 1);
}

TEST_F(AudioChannels, HostVolumeChangesReachTheOpenBookOnlyWhenTheyChange) {
    int changes = 0;
    audio().onAudioVolumeChange.Add([&] { changes++; });
    // The last column is a running total. The first row sets the effects to the 1.0 they already
    // have and counts nothing; repeating 0.3 adds nothing either.
    const struct {
        bool music;
        float value;
        int changes;
    } steps[] = {{false, 1.0f, 0}, {false, 0.3f, 1}, {false, 0.3f, 1}, {true, 0.3f, 2}, {true, 1.0f, 3}};
    for (const auto& s : steps) {
        if (s.music) binding().SetMusicVolume(s.value);
        else binding().SetSoundFXVolume(s.value);
        EXPECT_EQ(changes, s.changes);
    }
    EXPECT_FLOAT_EQ(audio().SoundFXVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio().MusicVolume(), 1.0f);
    EXPECT_EQ(PlayerStoreBinding::instance, &binding());
}

TEST_F(AudioChannels, ClosingTheBookPutsThePopupCanvasesAway) {
    engine::Entity* cameraObject = engine::Entity::Create("PopupCamera");
    engine::Camera* camera = cameraObject->AddBehaviour<engine::Camera>();
    engine::Entity* popupObject = engine::Entity::Create<engine::RectTransform>("PopupCanvas");
    engine::Entity* fadeObject = engine::Entity::Create<engine::RectTransform>("FadeCanvas");
    auto* popups = popupObject->AddBehaviour<ViziVuzuza::PopupCanvas>();
    popups->canvas = engine::Handle<engine::Canvas>(popupObject->AddBehaviour<engine::Canvas>());
    popups->fadeCanvas = engine::Handle<engine::Canvas>(fadeObject->AddBehaviour<engine::Canvas>());
    popups->canvas->SetWorldCamera(camera);
    player->popupCanvas = popups;

    Open(Book({SceneRec(10, "scene2d")}));
    player->Unload();
    // Unloading detaches the camera and deactivates both canvas objects without destroying them,
    // so the host can use them again.
    EXPECT_EQ(popups->canvas->worldCamera(), nullptr);
    EXPECT_FALSE(popupObject->activeSelf());
    EXPECT_FALSE(fadeObject->activeSelf());

    engine::Object::Destroy(fadeObject);
    // Destruction takes effect with the frame, after which the fade canvas handle reads null and
    // the second unload has to cope with that.
    Frame();
    Open(Book({SceneRec(10, "scene2d")}));
    player->Unload();  // a canvas the host took away is left alone
    EXPECT_FALSE(popups->fadeCanvas.get());
}

// --- Device facts ---

TEST_F(AudioChannels, SoftParticlesNeedShaderLevelThirtyAndNoOldPowerVrPart) {
    // Level 30 is the lowest that passes, and 29 fails on any device. The device name is compared
    // without regard to capitals or outer spaces, so "  powervr sgx 530 " is still refused. Parts
    // 530, 540 and 542 are refused, 543 and 544MP are not.
    const struct {
        int level;
        const char* device;
        bool soft;
    } cases[] = {
        {30, "PowerVR SGX 540", false},   {30, "  powervr sgx 530 ", false}, {30, "PowerVR SGX 542", false},
        {30, "PowerVR SGX 543", true},    {30, "PowerVR SGX 544MP", true},   {30, "PowerVR SGX", true},
        {30, "Mali-G78", true},           {29, "Mali-G78", false},           {20, "PowerVR SGX 544MP", false},
    };
    for (const auto& c : cases) EXPECT_EQ(QualityManager(c.level, c.device).softParticlesEnabled, c.soft) << c.device;
    ASSERT_TRUE(player->qualityManager);
    EXPECT_TRUE(player->qualityManager->softParticlesEnabled) << "the test backend reports level 35";
}

TEST_F(AudioChannels, ABookCannotTurnTheScreen) {
    using Orientation = ViziVuzuza::ScreenOrientationManager::ScreenOrientation;
    ASSERT_TRUE(player->screenOrientationManager);
    // The request is accepted without an error but has no effect; the orientation reads Landscape
    // afterwards.
    player->screenOrientationManager->SetOrientation(Orientation::Portrait);
    EXPECT_EQ(player->screenOrientationManager->Orientation(), Orientation::Landscape);
}

}  // namespace
