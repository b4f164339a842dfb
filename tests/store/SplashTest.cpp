// The app's splash level: the video plays through, its plane shows after the first 0.4 s, and the
// next level of the start-up order follows; a splash that cannot play hands over at once.
#include "store/shell/Splash.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioSink.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Level.h"
#include "engine/core/LevelRegistry.h"
#include "engine/core/Log.h"
#include "engine/video/VideoPlayer.h"
#include "store/shell/GoNextScene.h"
#include "testing/support/VideoFixtures.h"

#include <gtest/gtest.h>

namespace {

using engine::Engine;

// Each test sets `clip` before it loads TestSplash: the builder reads the member when the level is
// built, not when SetUp registers it. Loading also fills `plane` and `splash`, which stay null
// until then.
class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        engine::LevelRegistry::Register("TestSplash", [this](engine::Level&) {
            engine::Entity* root = engine::Entity::Create("Splash");
            plane = engine::Entity::Create("VideoPlane");
            // The plane starts hidden, so the first frame on which it is active is the splash's
            // own doing.
            plane->SetActive(false);
            splash = root->AddBehaviour<Splash>();
            splash->videoPlane = plane;
            splash->videoPlayer = root->AddBehaviour<engine::VideoPlayer>();
            splash->androidSplashClip = clip;
        });
        engine::LevelRegistry::Register("TestMain", [this](engine::Level&) { mainBuilt++; });
        engine::LevelRegistry::SetBuildOrder({"TestSplash", "TestMain"});
    }
    void TearDown() override {
        // Both registered builders capture `this`, so they have to be removed before the fixture
        // is destroyed; a later load would otherwise call into a dead object.
        Engine::Instance().Reset();
        engine::LevelRegistry::SetBuildOrder({});
        engine::LevelRegistry::Remove("TestSplash");
        engine::LevelRegistry::Remove("TestMain");
    }
    // Steps 60 Hz frames; the frame count at which the main level was first built, or -1.
    int RunUntilMain(int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            Engine::Instance().Step(1.0f / 60.0f);
            if (mainBuilt) return i + 1;
        }
        return -1;
    }

    std::string clip;
    engine::Entity* plane = nullptr;
    Splash* splash = nullptr;
    // A count rather than a flag, so a test can also tell that the hand-over happened exactly
    // once.
    int mainBuilt = 0;
};

TEST_F(SplashTest, PlaysTheVideoShowsItsPlaneAndThenOpensTheNextLevel) {
    clip = pbtest::MakeVideoClip({.fps = 30, .frames = 45});  // 1.5 s
    ASSERT_FALSE(clip.empty());
    engine::Level::Load("TestSplash");
    ASSERT_TRUE(splash);
    std::vector<int64_t> frames;
    int planeShownAt = -1;
    // Sixty steps make one second, less than the 1.5 s clip, so the main level must still be
    // unbuilt after the loop.
    for (int i = 1; i <= 60 && !mainBuilt; ++i) {
        Engine::Instance().Step(1.0f / 60.0f);
        if (planeShownAt < 0 && plane->activeSelf()) planeShownAt = i;
        frames.push_back(splash->videoPlayer->frame());
    }
    // 0.4 s is 24 steps at 60 Hz; counted from frame 1, that is frame 25.
    EXPECT_EQ(planeShownAt, 25) << "0.4 s after the video started (frame 1)";
    EXPECT_EQ(frames[29], 15) << "half a second in, at 30 frames a second";
    EXPECT_EQ(mainBuilt, 0);
    // RunUntilMain counts only its own steps, so the 60 already made are added back: 1.5 s x 60 =
    // 90, give or take one.
    const int more = RunUntilMain(60);
    ASSERT_GT(more, 0) << "the next level follows the video";
    EXPECT_NEAR(60 + more, 90, 1) << "1.5 s of video, then the hand-over";
    EXPECT_EQ(mainBuilt, 1);
    EXPECT_EQ(engine::Level::Active()->name(), "TestMain");
}

TEST_F(SplashTest, ASplashThatCannotPlayHandsOverAtOnce) {
    struct Case {
        const char* name;
        std::string clip;
    };
    const Case cases[] = {
        {"no file", pbtest::VideoFolder() / "missing-splash.mp4"},
        {"broken file", pbtest::VideoFolder().Write("broken-splash.mp4", std::string(2000, '\x01'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the second case would see the first case's build and report a
        // hand-over after its first step.
        mainBuilt = 0;
        clip = c.clip;
        // The capture starts before the load so that messages logged while the splash starts are
        // in it.
        engine::LogCapture log;
        engine::Level::Load("TestSplash");
        EXPECT_GT(RunUntilMain(5), 0);
        EXPECT_TRUE(log.Contains(c.clip)) << "the error names the file";
        EXPECT_TRUE(log.Contains("starting without it"));
    }
}

TEST_F(SplashTest, GoNextSceneSaysWhenNoLevelFollows) {
    // With TestMain alone in the order, the active level is also the last one.
    engine::LevelRegistry::SetBuildOrder({"TestMain"});
    engine::Level::Load("TestMain");
    engine::LogCapture log;
    EXPECT_FALSE(GoNextScene::LoadNext());
    EXPECT_TRUE(log.Contains("No level follows \"TestMain\""));
}

}  // namespace
