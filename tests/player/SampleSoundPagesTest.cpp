// The feature tour's sound pages as the build packed them: real narration made at build time,
// decoded, played headless and followed word by word.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/ThreadPool.h"
#include "engine/render/Material.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/actions/AudioAction.h"
#include "player/actions/KaraokeAction.h"
#include "player/components/AudioComponent.h"
#include "player/components/KaraokeComponent.h"
#include "player/components/MeshComponent.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using namespace PlayerTest;
using ViziVuzuza::Player;

// Each test drives a real player over the packed book in whole frames, so the waits below are
// frame budgets rather than clock times.
class SampleSoundPages : public Fixture {
protected:
    void Frame() {
        engine::Engine::Instance().Step(1.0f / 60.0f);
        // Work handed to the shared pool is let finish within its frame, so the number of frames a
        // load takes does not hinge on how fast the worker threads happen to run.
        engine::ThreadPool::Shared().WaitIdle();
    }
    bool FramesUntil(const std::function<bool()>& done, int most) {
        // The condition is asked before each step and once more on return, so one that already
        // holds costs no frame and one met by the last step still counts; it must bear being
        // called again after it has come true.
        for (int i = 0; i < most && !done(); ++i) Frame();
        return done();
    }
    void OpenPage(const std::string& name) {
        bool open = false, failed = false;
        player->Load("feature-tour", std::string(PB_BINARY_DIR) + "/samples/feature-tour", [&] { open = true; },
                     [&](Player::Error) { failed = true; });
        // A failed load ends the wait as well, so it is reported with the player's error at once
        // instead of after 600 frames.
        ASSERT_TRUE(FramesUntil([&] { return open || failed; }, 600));
        ASSERT_TRUE(open) << player->lastError;
        ASSERT_TRUE(player->SwitchToPage(name));
        ASSERT_TRUE(FramesUntil([&] { return !player->loading; }, 600));
        ASSERT_EQ(player->currentScene->data->Get("name")->AsString(), name);
    }
};

TEST_F(SampleSoundPages, TheReadAlongPageReadsItsNarrationToTheEndLightingEveryWordInTurn) {
    ASSERT_NO_FATAL_FAILURE(OpenPage("Read along with me"));
    ViziVuzuza::Node* narration = player->project->references.GetNode(40004);
    ASSERT_TRUE(narration && narration->audioComponent && narration->karaokeComponent && narration->meshComponent);
    auto* karaoke = dynamic_cast<ViziVuzuza::Actions::KaraokeAction*>(player->project->references.GetAction(40100));
    ASSERT_TRUE(karaoke);
    ASSERT_TRUE(narration->audioComponent->audioSource->clip()) << "the narration was packed and decoded";
    const size_t words = narration->karaokeComponent->items.size();
    EXPECT_EQ(words, 19u);

    std::vector<int> lit;
    // The budget is 1200 frames, 20 seconds at 60 frames a second.
    const bool ended = FramesUntil(
        [&] {
            // _From is read as the index of the lit word. Values 0, 0, 1, 1, 2 over five frames
            // record 0, 1, 2, while a negative value records nothing; a skipped word or a step
            // back would break the comparison with inTurn.
            const int word = static_cast<int>(narration->meshComponent->MaterialsClone().at(0)->GetFloat("_From"));
            if (word >= 0 && (lit.empty() || lit.back() != word)) lit.push_back(word);
            return !karaoke->playing;
        },
        60 * 20);
    EXPECT_TRUE(ended) << "the narration ends and the action completes";
    std::vector<int> inTurn;
    for (size_t i = 0; i < words; ++i) inTurn.push_back(static_cast<int>(i));
    EXPECT_EQ(lit, inTurn);
    EXPECT_FALSE(log.Contains("Unknown component"));
    EXPECT_FALSE(log.Contains("Action not found"));
}

TEST_F(SampleSoundPages, TheTapMusicPageHasASoundForEveryPicture) {
    ASSERT_NO_FATAL_FAILURE(OpenPage("Tap to make music"));
    for (int id : {40610, 40620, 40630}) {
        auto* sound = dynamic_cast<ViziVuzuza::Actions::AudioAction*>(player->project->references.GetAction(id));
        ASSERT_TRUE(sound) << id;
        sound->Start();
        // Checked before a frame is stepped, so playing has to be set by Start itself.
        EXPECT_TRUE(sound->playing) << id << " has a clip to play";
        EXPECT_TRUE(FramesUntil([&] { return !sound->playing; }, 60 * 5)) << id << " plays to its end";
    }
    EXPECT_FALSE(log.Contains("Action not found"));
}

}  // namespace
