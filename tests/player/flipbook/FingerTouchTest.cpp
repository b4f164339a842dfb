// The finger rules of the 3D book driven by touches as the engine delivers them: a finger goes
// down on the page, drags, lifts, and the page turns over or falls back. The book itself (its
// ray onto the page) is stood in for by a straight mapping from the screen to the book's x.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "player/flipbook/FingerFlip.h"

namespace {

using engine::Input;
using engine::TouchPhase;
using FlipBook::Cover;
using FlipBook::FingerFlip;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kWidth = 1280.0f;
// The spread seen from above: 10 pixels to a world unit, the spine in the middle of the screen.
float WorldX(float screenX) { return (screenX - kWidth / 2) / 10.0f; }

// What one finger does to a resting page, frame by frame, by the rules the book follows.
struct PageUnderFinger {
    bool turning = false, released = false, sounded = false;
    float pressX = 0, startX = 0, previousX = 0, speed = 0, progress = 0;
    Cover::FlipSide side = Cover::FlipSide::right2left;

    void Frame() {
        if (Input::touchCount() > 0) {
            const engine::Touch& touch = Input::GetTouch(0);
            const float x = WorldX(touch.position.x);
            if (touch.phase == TouchPhase::Began) pressX = touch.position.x;
            if (!turning && !released && FingerFlip::StartsTurn(x, touch.position.x, pressX)) {
                turning = true;
                startX = previousX = x;
                side = FingerFlip::SideOf(x);
            }
            if (turning && !released) {
                speed = FingerFlip::FlipSpeed(speed, previousX, x, side);
                previousX = x;
                progress = FingerFlip::PageProgress(startX, x, side);
            }
            if (turning && (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)) {
                released = true;
                sounded = FingerFlip::ReleaseSounds(progress, speed);
                return;
            }
        }
        if (released && progress > 0.0f && progress < 1.0f) progress = FingerFlip::SettlePage(progress, speed, kFrame);
    }
};

class FingerTouch : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Instance().Reset(); }
    void TearDown() override { engine::Engine::Instance().Reset(); }

    // Presses at `from`, drags in `steps` frames to `to`, holds `hold` frames, lifts, and lets
    // the page settle for two seconds.
    PageUnderFinger Gesture(float from, float to, int steps, int hold) {
        PageUnderFinger page;
        auto frame = [&] {
            engine::Engine::Instance().Step(kFrame);
            page.Frame();
            trace.push_back(page.progress);
        };
        Input::InjectTouch(0, TouchPhase::Began, {from, 300.0f});
        frame();
        for (int i = 1; i <= steps; ++i) {
            Input::InjectTouch(0, TouchPhase::Moved, {from + (to - from) * i / steps, 300.0f});
            frame();
        }
        for (int i = 0; i < hold; ++i) {
            Input::InjectTouch(0, TouchPhase::Stationary, {to, 300.0f});
            frame();
        }
        Input::InjectTouch(0, TouchPhase::Ended, {to, 300.0f});
        for (int i = 0; i < 120; ++i) frame();
        return page;
    }
    std::vector<float> trace;
};

TEST_F(FingerTouch, APageTurnsOverOrFallsBackAsTheFingerLeavesIt) {
    const struct {
        const char* gesture;
        float from, to;
        int steps, hold;
        bool turns;
        float end;
        bool sound;
    } cases[] = {
        {"a quick flick across the spine", 1100, 300, 12, 0, true, 1.0f, false},
        {"a short quick flick still turns", 1100, 950, 4, 0, true, 1.0f, true},
        {"dragged past the settling point and held", 1100, 600, 20, 30, true, 1.0f, false},
        {"dragged a little and held: it falls back", 1100, 1000, 10, 30, true, 0.0f, false},
        {"backwards from the left page", 180, 1000, 12, 0, true, 1.0f, false},
        {"too near the spine to start", 700, 560, 12, 0, false, 0.0f, false},
        {"a press that barely moves", 1100, 1090, 4, 0, false, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gesture);
        trace.clear();
        const PageUnderFinger page = Gesture(c.from, c.to, c.steps, c.hold);
        EXPECT_EQ(page.turning, c.turns);
        EXPECT_EQ(page.progress, c.end);
        EXPECT_EQ(page.sounded, c.sound);
        if (!c.turns) continue;
        EXPECT_EQ(page.side, c.from > kWidth / 2 ? Cover::FlipSide::right2left : Cover::FlipSide::left2right);
        // While the finger holds it the page neither completes nor cancels.
        const size_t held = static_cast<size_t>(1 + c.steps + c.hold);
        for (size_t i = 0; i < held && i < trace.size(); ++i) {
            EXPECT_LT(trace[i], 1.0f) << "frame " << i;
            if (i > 1) {
                EXPECT_GT(trace[i], 0.0f) << "frame " << i;
            }
        }
    }
}

}  // namespace
