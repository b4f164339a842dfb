// The desktop's stand-in accelerometer: how the mouse tilts a 3D book's front view, and how the
// setting is chosen and kept.
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "apps/picture-book/AppOptions.h"
#include "apps/picture-book/DesktopAccelerometer.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "foundation/tween/Tween.h"
#include "player/BookContext.h"
#include "player/flipbook/CameraControl.h"
#include "testing/servers/TempFolder.h"

namespace {

using app::DesktopAccelerometer;
using engine::Vector3;
using Mode = DesktopAccelerometer::Mode;

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;

// A 3D book's camera rig in its front view, stepped by the engine, with the stand-in feeding it.
class MouseTilt : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Instance().Reset();
        Tween::Clear();
        TweenDriver::Ensure();
        rig = FlipBook::CameraControl::Create(engine::Entity::Create("Book"), nullptr, &context);
        rig->SetCameraView(FlipBook::CameraView::Front);
        Run(70);
    }
    void TearDown() override {
        accelerometer.Stop();
        engine::Engine::Instance().Reset();
        Tween::Clear();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine::Engine::Instance().Step(kFrame);
    }

    ViziVuzuza::BookContext context;
    FlipBook::CameraControl* rig = nullptr;
    DesktopAccelerometer accelerometer;
};

TEST_F(MouseTilt, TheMousesPlaceInTheWindowTiltsTheFrontView) {
    accelerometer.Start(Mode::Mouse, kWidth, kHeight);
    const struct {
        const char* where;
        float u, v;  // share of the width from the left, of the height from the bottom
        float turnX, turnY;
    } cases[] = {
        {"middle: held at 30 degrees", 0.5f, 0.5f, 0.0f, 0.0f},
        {"right edge: the view turns right", 1.0f, 0.5f, 0.0f, 15.0f},
        {"left edge: the view turns left", 0.0f, 0.5f, 0.0f, -15.0f},
        {"top: the view looks up", 0.5f, 1.0f, -7.32f, 0.0f},
        {"bottom: flat, and the rig never looks down", 0.5f, 0.0f, 0.0f, 0.0f},
        {"top right corner", 1.0f, 1.0f, -5.0f, 15.0f},
        {"past the right edge counts at the edge", 1.5f, 0.5f, 0.0f, 15.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const engine::Vector2 mouse{c.u * kWidth, c.v * kHeight};
        const Vector3 reading = DesktopAccelerometer::FromMouse(mouse, kWidth, kHeight);
        EXPECT_NEAR(reading.Magnitude(), 1.0f, 1e-5f);  // gravity, 1 g
        engine::Input::FeedMouseMove(mouse);
        Run(600);
        // The smoothed reading holds still within 0.01 of its goal, a third of a degree.
        EXPECT_NEAR(rig->cameraRotaion.x, c.turnX, 0.35f);
        EXPECT_NEAR(rig->cameraRotaion.y, c.turnY, 0.35f);
    }
}

TEST_F(MouseTilt, OffFeedsNoReadingAndTheViewHoldsStill) {
    accelerometer.Start(Mode::Off, kWidth, kHeight);
    engine::Input::FeedMouseMove({kWidth * 1.0f, kHeight * 1.0f});
    for (int i = 0; i < 300; ++i) {
        engine::Engine::Instance().Step(kFrame);
        ASSERT_TRUE(engine::Input::accelerationEvents().empty());
    }
    EXPECT_NEAR(rig->cameraRotaion.x, 0.0f, 1e-4f);
    EXPECT_NEAR(rig->cameraRotaion.y, 0.0f, 1e-4f);
    // Switched to the mouse, one reading a frame; before the mouse moves, the middle.
    engine::Input::Reset();
    accelerometer.Start(Mode::Mouse, kWidth, kHeight);
    engine::Engine::Instance().Step(kFrame);
    ASSERT_EQ(engine::Input::accelerationEvents().size(), 1u);
    const Vector3 middle = DesktopAccelerometer::FromMouse({kWidth * 0.5f, kHeight * 0.5f}, kWidth, kHeight);
    EXPECT_NEAR(engine::Input::accelerationEvents()[0].y, middle.y, 1e-6f);
}

TEST(DesktopAccelerometerSetting, TheOptionIsKeptForLaterRunsAndABadOneIsRefused) {
    pbtest::TempFolder data;
    engine::Paths::SetPersistentDataPath(data.path());
    EXPECT_EQ(DesktopAccelerometer::Choose(std::nullopt), Mode::Off);  // nothing chosen yet
    EXPECT_EQ(DesktopAccelerometer::Choose(Mode::Mouse), Mode::Mouse);
    EXPECT_EQ(DesktopAccelerometer::Choose(std::nullopt), Mode::Mouse);  // a later run
    EXPECT_EQ(DesktopAccelerometer::Choose(Mode::Off), Mode::Off);
    EXPECT_EQ(DesktopAccelerometer::Choose(std::nullopt), Mode::Off);
    engine::Paths::Reset();

    app::AppOptions options;
    std::string error;
    EXPECT_TRUE(app::AppOptions::Parse({"--accelerometer", "mouse"}, options, error)) << error;
    EXPECT_EQ(options.accelerometer, "mouse");
    EXPECT_FALSE(app::AppOptions::Parse({"--accelerometer", "tilt"}, options, error));
    EXPECT_EQ(error, "--accelerometer is off or mouse (the mouse tilts a 3D book as a device would), not tilt");
}

}  // namespace
