// The black fade drawn by the real GL backend on the headless context: half way through, the
// page shows at half brightness everywhere, edges included.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tween.h"
#include "player/effects/ScreenFadeEffect.h"
#include "testing/support/HeadlessGlTest.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 36;

class FadeGlTest : public pbtest::HeadlessGlTest<kWidth, kHeight> {
protected:
    // The engine is reset and leftover tweens are dropped before the base fixture tears down,
    // because the fade is still running when the test ends.
    void TearDown() override {
        engine::Engine::Instance().Reset();
        Tween::Clear();
        HeadlessGlTest::TearDown();
    }
};

TEST_F(FadeGlTest, HalfWayThroughTheFadeThePageShowsAtHalfBrightness) {
    auto* camera = engine::Entity::Create("PageCamera")->AddBehaviour<engine::Camera>();
    // A white clear makes each channel read 255 times the share of light the black overlay lets
    // through, so one expected value serves red, green and blue.
    camera->backgroundColor = engine::Color(1, 1, 1, 1);
    engine::Entity* hud = engine::Entity::Create<engine::RectTransform>("HUD");
    hud->AddBehaviour<engine::Canvas>();
    auto* fade = engine::Entity::Create("SceneSwitch")->AddBehaviour<ViziVuzuza::ScreenFadeEffect>();
    fade->overlay = hud;
    TweenDriver::Ensure();
    engine::Engine::Instance().Step(0.05f);

    bool black = false;
    fade->PreProcess([&] { black = true; });
    // Six steps of 0.05 s move the fade on by 0.3 s; the allowance below accepts an alpha from
    // 0.39 to 0.61.
    for (int i = 0; i < 6; ++i) engine::Engine::Instance().Step(0.05f);
    ASSERT_NE(fade->image(), nullptr);
    const float alpha = fade->image()->color().a;
    EXPECT_NEAR(alpha, 0.5f, 0.11f);
    const engine::Image frame = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32);
    // Worked from the alpha read back, not from an ideal 0.5, so slack in the timing does not
    // loosen the pixel check: 0.5 gives 127.5, rounded to 128, and 0.45 gives 140.
    const int expected = static_cast<int>(std::lround(255 * (1 - alpha)));
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kWidth - 1, kHeight - 1}, std::pair{kWidth / 2, kHeight / 2}}) {
        const engine::Rgba8 p = frame.GetPixel(x, y);
        EXPECT_NEAR(p.r, expected, 3) << x << ", " << y;
        EXPECT_NEAR(p.g, expected, 3) << x << ", " << y;
        EXPECT_NEAR(p.b, expected, 3) << x << ", " << y;
    }
    EXPECT_FALSE(black);
}

}  // namespace
