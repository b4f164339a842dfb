/*
 * Feeds invented touches, mouse buttons, keys, text and tilt readings into Input and checks what
 * each frame then reports. Injected events wait in a queue until Engine::Step runs, so a test
 * injects, steps one frame, then reads. Moves of one finger within a frame merge, while a press
 * and its release are spread over two frames. Screen values, by contrast, take effect at once.
 * Engine, Input and Screen are reached through process-wide state, which the fixture puts back
 * between tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    // Multi-touch is set here and not left to the tests, because a failed ASSERT in the
    // single-touch test returns before that test turns it on again.
    void SetUp() override {
        Engine::Instance().Reset();
        Input::SetMultiTouchEnabled(true);
    }
    // SetUp does not reset Screen, so a test that changes the size relies on this call to give the
    // next one the defaults.
    void TearDown() override {
        Engine::Instance().Reset();
        Screen::Reset();
    }
    // Sixty calls make about one second of engine time, which is how the tap test lets its waiting
    // time run out.
    static void Frame() { Engine::Instance().Step(1.0f / 60.0f); }

    struct Seen {
        int count;
        TouchPhase phase;
        Vector2 position, delta;
    };
    // With no touch the phase and vectors are only filler, so look at count before trusting the
    // rest.
    static Seen Finger0() {
        if (Input::touchCount() == 0) return {0, TouchPhase::Canceled, {}, {}};
        const Touch& t = Input::GetTouch(0);
        return {Input::touchCount(), t.phase, t.position, t.deltaPosition};
    }
};

// The delta runs from the position of the previous frame, not from the last event: (10,10) to
// (15,10) to (20,12) in one frame gives (10,2). A move to the same spot reads as Stationary, and
// an ended touch is still listed for one frame before it disappears.
TEST_F(InputTest, ATouchGoesThroughItsPhasesOneFrameAtATime) {
    struct Step {
        std::vector<std::pair<TouchPhase, Vector2>> fed;
        int count;
        TouchPhase phase;
        Vector2 position, delta;
    };
    // Each row is one frame: the events fed before it, then what the frame must show.
    const std::vector<Step> steps = {
        {{{TouchPhase::Began, {10, 10}}}, 1, TouchPhase::Began, {10, 10}, {0, 0}},
        {{{TouchPhase::Moved, {15, 10}}, {TouchPhase::Moved, {20, 12}}}, 1, TouchPhase::Moved, {20, 12}, {10, 2}},
        {{}, 1, TouchPhase::Stationary, {20, 12}, {0, 0}},
        {{{TouchPhase::Moved, {20, 12}}}, 1, TouchPhase::Stationary, {20, 12}, {0, 0}},
        {{{TouchPhase::Ended, {21, 12}}}, 1, TouchPhase::Ended, {21, 12}, {1, 0}},
        {{}, 0, TouchPhase::Canceled, {}, {}},
    };
    int frame = 0;
    for (const auto& s : steps) {
        for (const auto& [phase, pos] : s.fed) Input::InjectTouch(3, phase, pos);
        Frame();
        Seen seen = Finger0();
        EXPECT_EQ(seen.count, s.count) << "frame " << frame;
        // The touch sits at index 0 although its finger id is 3; index and id are separate things.
        if (s.count) {
            EXPECT_EQ(seen.phase, s.phase) << "frame " << frame;
            EXPECT_EQ(seen.position, s.position) << "frame " << frame;
            EXPECT_EQ(seen.delta, s.delta) << "frame " << frame;
            EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
        }
        ++frame;
    }
}

// Game code that polls once per frame would miss the tap if both events landed together, so the
// release is held back for the next frame.
TEST_F(InputTest, ATapInsideOneFrameIsSeenAsPressThenRelease) {
    Input::InjectTouch(0, TouchPhase::Began, {5, 5});
    Input::InjectTouch(0, TouchPhase::Ended, {5, 5});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// Each round takes three frames (press, release, empty), so the second press comes about 50 ms
// after the first and raises tapCount to 2.
TEST_F(InputTest, QuickSecondTapCountsAsADoubleTap) {
    for (int tap = 1; tap <= 2; ++tap) {
        Input::InjectTouch(0, TouchPhase::Began, {100, 100});
        Frame();
        EXPECT_EQ(Input::GetTouch(0).tapCount, tap);
        Input::InjectTouch(0, TouchPhase::Ended, {100, 100});
        Frame();
        Frame();
    }
    // After a further second without touches, a press at the same spot starts again from 1.
    for (int i = 0; i < 60; ++i) Frame();
    Input::InjectTouch(0, TouchPhase::Began, {100, 100});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
}

// A finger refused at its press stays refused: the later move of finger 2 adds no touch either.
TEST_F(InputTest, SingleTouchModeIgnoresOtherFingersUntilTheFirstLifts) {
    Input::SetMultiTouchEnabled(false);
    Input::InjectTouch(1, TouchPhase::Began, {0, 0});
    Input::InjectTouch(2, TouchPhase::Began, {50, 50});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    Input::InjectTouch(2, TouchPhase::Moved, {60, 60});
    Input::InjectTouch(1, TouchPhase::Ended, {0, 0});
    Frame();
    // The one touch counted here is finger 1 in its ending frame; the next Frame clears it and
    // makes room for finger 3.
    EXPECT_EQ(Input::touchCount(), 1);
    Frame();
    Input::InjectTouch(3, TouchPhase::Began, {5, 5});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);

    // Finger 3 is still down, so switching modes in the middle of a touch keeps it and lets finger
    // 4 join.
    Input::SetMultiTouchEnabled(true);
    Input::InjectTouch(4, TouchPhase::Began, {9, 9});
    Frame();
    EXPECT_EQ(Input::touchCount(), 2);
}

// Notes the touch count seen in each Update, and on request injects one press just before reading.
class TouchReader : public Behaviour {
public:
    std::vector<int> counts;
    bool inject = false;
    void Update() override {
        if (inject) {
            Input::InjectTouch(0, TouchPhase::Began, {1, 1});
            inject = false;
        }
        counts.push_back(Input::touchCount());
    }
};

// The press is injected in the second frame, before the first reader's own reading. Both readers
// still see 0 there and 1 in the third frame, so the touch state stays the same for all of a
// frame, whoever updates first.
TEST_F(InputTest, EventsFedDuringAFrameWaitForTheNextOne) {
    auto* first = Entity::Create("a")->AddBehaviour<TouchReader>();
    auto* second = Entity::Create("b")->AddBehaviour<TouchReader>();
    Frame();
    first->inject = true;
    Frame();
    Frame();
    EXPECT_THAT(first->counts, testing::ElementsAre(0, 0, 1));
    EXPECT_THAT(second->counts, testing::ElementsAre(0, 0, 1));
}

TEST_F(InputTest, MouseButtonsAndKeysReportEdgesOnce) {
    Input::InjectMouseButton(0, true, {30, 40});
    // Like a tap, this release in the same frame is put off: Down shows in the first frame, Up in
    // the second.
    Input::InjectMouseButton(0, false, {30, 40});
    Input::InjectKey(KeyCode::Escape, true);
    Input::FeedText("ab");
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(30, 40, 0));
    // Escape was injected and Back is asked, so the two names must answer for the same key.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Back));
    EXPECT_EQ(Input::inputString(), "ab");
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::inputString(), "");
    Input::InjectKey(KeyCode::Escape, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::anyKey());
    // Button and key numbers beyond the known range read as not pressed.
    EXPECT_FALSE(Input::GetMouseButton(99));
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(100000)));
}

TEST_F(InputTest, ResetForgetsEverything) {
    Input::InjectTouch(0, TouchPhase::Began, {1, 1});
    Input::InjectKey(KeyCode::A, true);
    Frame();
    // This touch is still queued when Reset runs, so the next frame shows that Reset empties the
    // queue as well as the current state.
    Input::InjectTouch(1, TouchPhase::Began, {1, 1});
    Engine::Instance().Reset();
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range reads a blank touch
}

// The safe area follows the screen size until one is set explicitly.
TEST_F(InputTest, ScreenFactsAreInjectable) {
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1280, 720));
    Screen::SetSize(2048, 1536);
    Screen::SetDpi(264);
    EXPECT_EQ(Screen::width(), 2048);
    EXPECT_EQ(Screen::height(), 1536);
    EXPECT_EQ(Screen::dpi(), 264.0f);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 2048, 1536));
    Screen::SetSafeArea(Rect(80, 0, 1888, 1536));
    EXPECT_EQ(Screen::safeArea(), Rect(80, 0, 1888, 1536));
    // Zero and negative sizes are raised to 1, so code that divides by width or height never meets
    // a zero.
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
}

}  // namespace

namespace {

// A device reports tilt many times a second; a frame sees every reading that arrived for it, in
// order, and the next frame none of them again.
TEST_F(InputTest, EveryAccelerometerReadingOfAFrameIsSeenOnceInOrder) {
    // Unlike touch moves, readings of the same frame are not merged; acceleration() gives the
    // latest of them.
    Input::FeedAcceleration({0.1f, -0.5f, -0.8f});
    Input::FeedAcceleration({0.2f, -0.4f, -0.9f});
    Frame();
    ASSERT_EQ(Input::accelerationEvents().size(), 2u);
    EXPECT_EQ(Input::accelerationEvents()[0].x, 0.1f);
    EXPECT_EQ(Input::accelerationEvents()[1].x, 0.2f);
    EXPECT_EQ(Input::acceleration().x, 0.2f);
    Frame();
    EXPECT_TRUE(Input::accelerationEvents().empty());
    EXPECT_EQ(Input::acceleration().x, 0.2f);  // the last reading holds
}

}  // namespace
