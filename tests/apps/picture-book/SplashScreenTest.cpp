// The app's splash screen drawn headless: white until the video's plane shows, then the video's
// frames over the whole screen, and once the video has ended its objects go and start-up goes on.
#include "apps/picture-book/SplashScreen.h"

#include "apps/picture-book/AppOptions.h"
#include "apps/picture-book/PictureBookApp.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/image/Image.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSystem.h"
#include "testing/servers/TempFolder.h"
#include "testing/support/HeadlessGlTest.h"
#include "testing/support/VideoFixtures.h"

namespace {

// The same 16:9 shape as the 64x36 clips below, doubled, so the video can cover the whole screen
// without bars.
constexpr int kWidth = 128;
constexpr int kHeight = 72;

class SplashScreenTest : public pbtest::HeadlessGlTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        pbtest::HeadlessGlTest<kWidth, kHeight>::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        engine::Screen::SetSize(kWidth, kHeight);
    }
    void TearDown() override {
        // The screen size is global state; left set, it would carry over into later tests.
        engine::Screen::Reset();
        pbtest::HeadlessGlTest<kWidth, kHeight>::TearDown();
    }
    static engine::Rgba8 Centre() {
        return engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32).GetPixel(kWidth / 2, kHeight / 2);
    }
};

TEST_F(SplashScreenTest, ShowsTheVideoFullScreenThenGoesAndLetsStartUpGoOn) {
    // Ten frames at 10 fps make a clip of one second, which the steps below are timed against.
    const std::string clip = pbtest::MakeVideoClip({.width = 64, .height = 36, .fps = 10, .frames = 10});
    ASSERT_FALSE(clip.empty());
    int nexts = 0;
    // The handle doesn't keep the entity alive: it tests false once the entity is gone, which is
    // how the end of the splash is seen.
    engine::Handle<engine::Entity> root(app::SplashScreen::Show(clip, [&] { ++nexts; }));
    auto step = [](float seconds) {
        // The slack of 1e-4 absorbs rounding in the summed steps: 0.2 s gives four steps, where a
        // sum just under 0.2 would otherwise let a fifth one run.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) engine::Engine::Instance().Step(0.05f);
    };
    step(0.2f);
    engine::Rgba8 c = Centre();
    // The clip's own colour has red 150 and blue 200, so neither channel could pass this bound if
    // the video were already showing.
    EXPECT_GT(c.r, 247) << "white before the plane shows";
    EXPECT_GT(c.b, 247);
    step(0.4f);  // 0.6 s: the sixth frame is up, red 150
    c = Centre();
    EXPECT_NEAR(c.r, 150, 10);
    EXPECT_NEAR(c.g, 100, 10);
    EXPECT_NEAR(c.b, 200, 10);
    EXPECT_EQ(nexts, 0);
    // This brings the total to 1.1 s, just past the clip's one second.
    step(0.5f);
    EXPECT_EQ(nexts, 1) << "start-up goes on once the video has ended";
    EXPECT_FALSE(root) << "the splash's objects are gone";
    // More frames after the end show that the callback runs once and isn't repeated.
    step(0.5f);
    EXPECT_EQ(nexts, 1);
}

// The app itself: the splash comes first and the book opens after it; --no-splash goes straight on.
TEST(AppSplashTest, TheAppPlaysItsSplashBeforeOpeningTheBook) {
    const std::string clip = pbtest::MakeVideoClip({.width = 64, .height = 36, .fps = 10, .frames = 10});
    ASSERT_FALSE(clip.empty());
    // Declared before the app, so the folder is removed only after the app that uses it has been
    // destroyed.
    pbtest::TempFolder data("pb-app-splash");
    app::AppOptions options;
    options.headless = true;
    options.backend = "gl";
    options.width = kWidth;
    options.height = kHeight;
    options.book = std::string(PB_BINARY_DIR) + "/samples/garden-walk";
    options.assetsDir = std::string(PB_SOURCE_DIR) + "/assets";
    options.dataDir = data.path();
    options.splash = clip;
    app::PictureBookApp app(options);
    std::string error;
    ASSERT_TRUE(app.Start(error)) << error;
    // 0.6 s of 60 Hz frames: the plane is up and shows the video's sixth frame, red 150.
    for (int i = 0; i < 36; ++i) app.Step();
    const engine::Rgba8 c = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32).GetPixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(c.r, 150, 12);
    EXPECT_NEAR(c.g, 100, 12);
    EXPECT_NEAR(c.b, 200, 12);
    // Only 0.6 s of the one-second clip has been stepped, so the splash is still playing here.
    EXPECT_NE(app.bookState(), app::PictureBookApp::BookState::Open) << "the book waits for the splash";
    EXPECT_TRUE(app.WaitForBook(std::chrono::seconds(30)));
    EXPECT_EQ(app.bookState(), app::PictureBookApp::BookState::Open);
}

}  // namespace

namespace {

TEST(AppSplashOptionsTest, TheSplashCanBeNamedOrLeftOutOnTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string splash;
        bool noSplash;
    };
    const Case cases[] = {
        {{"--splash", "intro.mp4"}, true, "intro.mp4", false},
        {{"--no-splash"}, true, "", true},
        {{"--splash"}, false, "", false},
    };
    for (const Case& c : cases) {
        // Fresh options for each case, so that a flag set by one can't show up in the next.
        app::AppOptions options;
        std::string error;
        EXPECT_EQ(app::AppOptions::Parse(c.args, options, error), c.ok) << c.args[0];
        if (!c.ok) {
            // The message has to name the option at fault; after a failed parse the options
            // themselves aren't looked at.
            EXPECT_NE(error.find("--splash"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(options.splash, c.splash);
        EXPECT_EQ(options.noSplash, c.noSplash);
    }
}

}  // namespace
