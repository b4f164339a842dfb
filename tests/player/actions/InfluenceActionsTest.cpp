/*
 * The tests check an influence action that either lets a finger spin a wheel or sends a cart to a
 * tapped place. OpenInfluencePage starts the action with the page and links its Update to a slide,
 * so the wheel's angle or the tap drives the cart through that slide. Touches are injected first
 * and take effect in the next Frame, which is why each one is followed by a frame. The pages need
 * an event system, so it is made in SetUp and again after each Fresh. The rotator's speed and
 * progress formulas are also tested alone, without a page.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerInputModule.h"
#include "player/actions/InfluenceAction.h"
#include "player/actions/InfluenceRotator.h"
#include "tests/player/actions/ActionPageFixture.h"

namespace {

using namespace component_test;
using engine::TouchPhase;
using engine::Vector2;
using ViziVuzuza::Actions::InfluenceAction;
using ViziVuzuza::Actions::InfluenceRotator;
using action_test::kSinkBase;

using action_test::ScreenAt;

constexpr int kInfluence = 1, kSlide = 2, kWheel = 10, kCart = 11;

class InfluenceActionsTest : public action_test::ActionPageFixture {
protected:
    void SetUp() override {
        ActionPageFixture::SetUp();
        engine::PointerInputModule::CreateEventSystem();
    }
    // The wheel at the centre, a cart at (-4, -6) the slide moves to (4, -6).
    Scene* OpenInfluencePage(const char* kind, std::initializer_list<std::pair<Value, Value>> more = {}) {
        // The Update relation to the slide is what links the cart to the influence; Start and Stop
        // only lead to sinks for the trace.
        Value influence = T({{"type", "Influence"}, {"id", kInfluence}, {"autostart", true}, {"object", kWheel},
                             {"influence_type", kind},
                             {"relations", L({Relation(kSinkBase, "Start", "In"), Relation(kSinkBase + 1, "Stop", "In"),
                                              Relation(kSlide, "Update", "Start")})}});
        for (const auto& [k, v] : more) influence.AsTable()->Set(k, v);
        Value slide = T({{"type", "Transform"}, {"id", kSlide}, {"objects", action_test::Ids({kCart})},
                         {"transform_type", "position"}, {"target_vector", V3(4, -6, 0)}, {"time", F(1)}});
        return OpenPage({NodeRec(kWheel, T({{"mesh", QuadMesh(6, 6, "wheel")}}), {0, 0, 0}),
                         NodeRec(kCart, T({{"mesh", QuadMesh(2, 2, "cart")}}), {-4, -6, 0})},
                        {influence, slide}, {"Start", "Stop"});
    }
    // The action owns the rotator, and the pointer is null once the influence has been stopped.
    InfluenceRotator* Wheel() { return Action<InfluenceAction>(kInfluence)->rotator.get(); }
    engine::Transform& T_(int node) { return N(node)->entity()->transform(); }
};

TEST(InfluenceRotatorMath, TheFingersTurnBecomesASpeedAndAFrameOfNoTimeKeepsIt) {
    struct Case {
        const char* name;
        float previous, now, frameTime, velocity;
        float expected;
    };
    // The frame time enters in milliseconds: -5 times one degree in radians, divided by 16.67, is
    // about -0.00524. Ten degrees on in one frame therefore gives a speed of about 0.0524.
    const float k = -5.0f * 0.017453292f / (1.0f / 60.0f * 1000.0f);
    // From 350 to 10 counts as 20 degrees forward, not 340 back. With no turn, a speed of 1 drops
    // to 0.8 in one step. A frame time of zero or less returns the earlier speed, so nothing is
    // divided by it.
    const std::vector<Case> cases = {
        {"ten degrees on", 0, 10, 1.0f / 60.0f, 0, k * -10},
        {"across the wrap", 350, 10, 1.0f / 60.0f, 0, k * -20},
        {"back across the wrap", 10, 350, 1.0f / 60.0f, 0, k * 20},
        {"earlier speed fades", 0, 0, 1.0f / 60.0f, 1, 0.8f},
        {"no frame time", 0, 10, 0.0f, 0.25f, 0.25f},
        {"negative frame time", 0, 10, -1.0f, 0.25f, 0.25f},
    };
    for (const Case& c : cases) {
        const float v = InfluenceRotator::NextVelocity(c.velocity, c.previous, c.now, c.frameTime);
        EXPECT_TRUE(std::isfinite(v)) << c.name;
        EXPECT_NEAR(v, c.expected, 1e-5f) << c.name;
    }
}

TEST(InfluenceRotatorMath, AHalfTurnTakesTheLinkedTransformsToTheirGoalAndAFullTurnBack) {
    // Progress rises to 1 at 180 degrees and falls again: 270 gives (360 - 270) / 180 = 0.5.
    // Angles outside one turn are wrapped first, so -90 reads as 270 and 450 as 90.
    const std::vector<std::pair<float, float>> cases = {{0, 0}, {90, 0.5f}, {180, 1}, {270, 0.5f}, {360, 0}, {-90, 0.5f}, {450, 0.5f}};
    for (const auto& [degrees, progress] : cases) EXPECT_NEAR(InfluenceRotator::Progress(degrees), progress, 1e-5f) << degrees;
}

TEST_F(InfluenceActionsTest, TheWheelsAngleScrubsTheLinkedSlide) {
    ASSERT_TRUE(OpenInfluencePage("spin"));
    ASSERT_TRUE(Wheel());
    // The slide runs from x -4 to 4, eight units, so 90 degrees puts the cart at -4 + 0.5 * 8 = 0
    // and 180 degrees at its goal.
    for (const auto& [degrees, x] : std::vector<std::pair<float, float>>{{90, 0}, {180, 4}, {270, 0}, {0, -4}}) {
        T_(kWheel).SetLocalEulerAngles({0, 0, degrees});
        Frame();
        EXPECT_NEAR(T_(kCart).position().x, x, 1e-2f) << degrees << " degrees";
    }
    EXPECT_EQ(trace.Take(), "") << "the slide is scrubbed, never fired";
}

TEST_F(InfluenceActionsTest, AFlickedWheelCoastsAndComesToRestAsItsSettingsSay) {
    struct Case {
        const char* name;
        float friction, sleep, max, min, minForStop;
        int frames;
        float velocityAfter;
        const char* fired;
    };
    // In the second case 0.5 * 0.95^n falls below 0.01 after 77 frames, so 80 are enough to reach
    // the stop. In the third the speed ends near 0.0083, below the idle speed of 0.02, and must
    // not jump back up to it.
    const std::vector<Case> cases = {
        {"every speed 0: one frame on, then still, no Stop", 0, 0, 0, 0, 0, 5, 0, ""},
        {"friction 0.95 down to 0.01", 0.95f, 0, 0.5f, 0, 0.01f, 80, 0, "Stop>In"},
        {"a flick slows past the idle speed without picking it up", 0.95f, 0.02f, 1, 0, 0, 80, 0.5f * std::pow(0.95f, 80.0f), ""},
    };
    for (const Case& c : cases) {
        Fresh();
        engine::PointerInputModule::CreateEventSystem();
        ASSERT_TRUE(OpenInfluencePage("spin", {{"friction", F(c.friction)}, {"sleep_velocity", F(c.sleep)},
                                               {"max_velocity", F(c.max)}, {"min_velocity", F(c.min)},
                                               {"min_for_stop", F(c.minForStop)}}));
        InfluenceRotator* wheel = Wheel();
        ASSERT_TRUE(wheel);
        // A fresh rotator already turns at its idle speed.
        EXPECT_FLOAT_EQ(wheel->angularVelocity, c.sleep) << c.name;
        // The flick is set by hand, so the starting speed is exact and does not depend on touch
        // timing.
        wheel->angularVelocity = 0.5f;
        wheel->dragged = true;
        for (int i = 0; i < c.frames; ++i) Frame();
        EXPECT_NEAR(wheel->angularVelocity, c.velocityAfter, 1e-4f) << c.name;
        EXPECT_EQ(trace.Take(), c.fired) << c.name;
    }
}

TEST_F(InfluenceActionsTest, AWheelLeftAtItsIdleSpeedKeepsTurning) {
    ASSERT_TRUE(OpenInfluencePage("spin", {{"sleep_velocity", F(0.02f)}, {"friction", F(0.95f)}, {"max_velocity", F(1)}}));
    const float before = T_(kWheel).localEulerAngles().z;
    for (int i = 0; i < 10; ++i) Frame();
    // Speeds are in radians per frame here: ten frames at 0.02 make 0.2 radians, about 11.5
    // degrees.
    EXPECT_NEAR(T_(kWheel).localEulerAngles().z - before, 10 * 0.02f * InfluenceRotator::kDegrees, 0.2f);
}

TEST_F(InfluenceActionsTest, TheFingerTurnsTheWheelRoundItsMiddle) {
    ASSERT_TRUE(OpenInfluencePage("spin"));
    engine::Input::InjectTouch(0, TouchPhase::Began, ScreenAt(2, 0));
    Frame();
    EXPECT_EQ(trace.Take(), "Start>In");
    // The finger follows a circle of radius 2 in steps of ten degrees, from the right of the wheel
    // to its top.
    for (int i = 1; i <= 9; ++i) {
        const float a = static_cast<float>(i) * 10.0f / InfluenceRotator::kDegrees;
        engine::Input::InjectTouch(0, TouchPhase::Moved, ScreenAt(2 * std::cos(a), 2 * std::sin(a)));
        Frame();
    }
    engine::Input::InjectTouch(0, TouchPhase::Ended, ScreenAt(0, 2));
    Frame();
    // The drag began a few degrees round, where the finger passed the drag threshold.
    const float z = T_(kWheel).localEulerAngles().z;
    EXPECT_GT(z, 60);
    EXPECT_LT(z, 100);
}

TEST_F(InfluenceActionsTest, AMoveTapSendsTheCartThereFacingItsWay) {
    struct Case {
        const char* name;
        float tapX, tapY;
        bool banY;
        float yaw;
        float endX, endY;
    };
    // The cart is at (-4, -6) and travels 2 units a second.
    const std::vector<Case> cases = {
        {"a tap 4 units right", 0, -6, false, 180, 0, -6},
        {"a tap 4 units left", -8, -6, false, 0, -8, -6},
        {"with y banned", 0, -6 + 0.5f, true, 180, 0, -6},
    };
    for (const Case& c : cases) {
        Fresh();
        engine::PointerInputModule::CreateEventSystem();
        // The wheel node is the tap area: a large square over the cart.
        ASSERT_TRUE(OpenInfluencePage("move", {{"max_velocity", F(2)}, {"ban_y", c.banY}}));
        // The wheel's square of 6 becomes 24 units wide and reaches 12 each way, so the tap at
        // (-8, -6) still falls on it.
        T_(kWheel).SetLocalScale({4, 4, 1});
        Frame();
        engine::Input::InjectTouch(0, TouchPhase::Began, ScreenAt(c.tapX, c.tapY));
        Frame();
        engine::Input::InjectTouch(0, TouchPhase::Ended, ScreenAt(c.tapX, c.tapY));
        Frame();
        EXPECT_EQ(trace.Take(), "Start>In") << c.name;
        EXPECT_NEAR(T_(kCart).localEulerAngles().y, c.yaw, 1e-3f) << c.name;
        // Four units at 2 units a second take two seconds, so the cart is half way after one and
        // has arrived after 2.1.
        Seconds(1.0f);
        EXPECT_NEAR(T_(kCart).position().x, (-4 + c.endX) / 2, 0.15f) << c.name << ": half way after a second";
        Seconds(1.1f);
        EXPECT_NEAR(T_(kCart).position().x, c.endX, 1e-2f) << c.name;
        EXPECT_NEAR(T_(kCart).position().y, c.endY, 1e-2f) << c.name;
    }
}

TEST_F(InfluenceActionsTest, StoppingTheInfluenceLetsGoOfTheNode) {
    for (const char* kind : {"spin", "move"}) {
        Fresh();
        engine::PointerInputModule::CreateEventSystem();
        ASSERT_TRUE(OpenInfluencePage(kind));
        // A running influence holds one reference to the wheel's collider, and Stop has to give it
        // back and drop the rotator.
        EXPECT_EQ(Mesh(kWheel)->ColliderReferenceCount(), 1) << kind;
        Action<InfluenceAction>(kInfluence)->Stop();
        EXPECT_EQ(Mesh(kWheel)->ColliderReferenceCount(), 0) << kind;
        EXPECT_FALSE(Action<InfluenceAction>(kInfluence)->rotator.get()) << kind;
        trace.Take();
    }
}

}  // namespace
