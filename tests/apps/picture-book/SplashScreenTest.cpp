// The app's splash screen drawn headless: white until the video's plane shows, then the video's
// frames over the whole screen, and once the video has ended its objects go and start-up goes on.
#include "apps/picture-book/SplashScreen.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/image/Image.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSystem.h"
#include "testing/support/HeadlessGlTest.h"
#include "testing/support/VideoFixtures.h"

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 72;

class SplashScreenTest : public pbtest::HeadlessGlTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        pbtest::HeadlessGlTest<kWidth, kHeight>::SetUp();
        if (HasFatalFailure()) return;
        engine::Screen::SetSize(kWidth, kHeight);
    }
    void TearDown() override {
        engine::Screen::Reset();
        pbtest::HeadlessGlTest<kWidth, kHeight>::TearDown();
    }
    static engine::Rgba8 Centre() {
        return engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32).GetPixel(kWidth / 2, kHeight / 2);
    }
};

TEST_F(SplashScreenTest, ShowsTheVideoFullScreenThenGoesAndLetsStartUpGoOn) {
    const std::string clip = pbtest::MakeVideoClip({.width = 64, .height = 36, .fps = 10, .frames = 10});
    ASSERT_FALSE(clip.empty());
    int nexts = 0;
    engine::Handle<engine::Entity> root(app::SplashScreen::Show(clip, [&] { ++nexts; }));
    auto step = [](float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) engine::Engine::Instance().Step(0.05f);
    };
    step(0.2f);
    engine::Rgba8 c = Centre();
    EXPECT_GT(c.r, 247) << "white before the plane shows";
    EXPECT_GT(c.b, 247);
    step(0.4f);  // 0.6 s: the sixth frame is up, red 150
    c = Centre();
    EXPECT_NEAR(c.r, 150, 10);
    EXPECT_NEAR(c.g, 100, 10);
    EXPECT_NEAR(c.b, 200, 10);
    EXPECT_EQ(nexts, 0);
    step(0.5f);
    EXPECT_EQ(nexts, 1) << "start-up goes on once the video has ended";
    EXPECT_FALSE(root) << "the splash's objects are gone";
    step(0.5f);
    EXPECT_EQ(nexts, 1);
}

}  // namespace
