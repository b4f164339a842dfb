/*
 * Checks the move, rotate, scale and delay kinds by the values they apply and the callbacks they
 * make. The fixture places a child under a shifted and scaled parent; a test builds a tween on it,
 * starts it, steps quarter-second frames and reads the transform or the trace. Start applies the
 * first value and the first frame applies it again, so a 1 s transform tween is halfway after
 * three frames and done after five. Delays count their first frame, so one of 1 s acts in the
 * fourth. Tables reuse the same entities, and each row therefore begins by clearing the tweens and
 * restoring what it reads.
 */
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/RectTransform.h"
#include "tests/foundation/tween/TweenTestSupport.h"

namespace {

using engine::Entity;
using engine::Vector3;

// Prints with %g, so that whole numbers appear without decimals and the text can be compared with
// literals.
std::string Text(const Vector3& v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return text;
}

// A macro, so that a failure names the caller's line. Each argument is evaluated once, into a
// copy, and the loop makes the whole a single statement that takes a semicolon.
#define EXPECT_VEC(actual, expected)                                           \
    do {                                                                       \
        Vector3 a_ = (actual), e_ = (expected);                                \
        EXPECT_TRUE(std::fabs(a_.x - e_.x) < 1e-4f && std::fabs(a_.y - e_.y) < 1e-4f && \
                    std::fabs(a_.z - e_.z) < 1e-4f)                            \
            << Text(a_) << " is not " << Text(e_);                             \
    } while (0)

// A child at local (1, 1, 7) under a parent at (10, 0, 0) with scale 2: local and world differ.
class Kinds : public TweenTest {
protected:
    void SetUp() override {
        TweenTest::SetUp();
        parent = Entity::Create("parent");
        parent->transform().SetLocalPosition({10, 0, 0});
        parent->transform().SetLocalScale({2, 2, 2});
        child = Entity::Create("child", parent);
        // In world space this is (10, 0, 0) + 2 * (1, 1, 7) = (12, 2, 14).
        child->transform().SetLocalPosition({1, 1, 7});
    }
    Entity* parent = nullptr;
    Entity* child = nullptr;
};

struct SpaceCase {
    const char* name;
    // Returned unstarted because the loop still sets the ease and starts it.
    std::function<std::shared_ptr<Tween::Base>(Entity*)> make;  // a 1 s linear tween, not started
    std::function<Vector3(Entity*)> read;
    // Read right after Start, after three frames and after six.
    Vector3 atStart, halfway, atEnd;
};

// World targets are converted through the parent: (20, 4, 14) becomes ((20 - 10) / 2, 4 / 2, 14 /
// 2) = (5, 2, 7) locally. In the snapped row the midpoint (2.5, 1.5) becomes (2, 2), as 2.5 rounds
// down to the even number and 1.5 up to it.
TEST_F(Kinds, MoveAndScaleInLocalAndWorldSpace) {
    auto local = [](Entity* e) { return e->transform().localPosition(); };
    auto world = [](Entity* e) { return e->transform().position(); };
    auto scale = [](Entity* e) { return e->transform().localScale(); };
    const std::vector<SpaceCase> cases = {
        {"local move of x and y keeps z", [](Entity* e) { return Tween::Move(e, 1)->To(3, 5); }, local,
         {1, 1, 7}, {2, 3, 7}, {3, 5, 7}},
        {"local move from a given start", [](Entity* e) { return Tween::Move(e, 1)->FromX(-1)->ToX(1); }, local,
         {-1, 1, 7}, {0, 1, 7}, {1, 1, 7}},
        {"world move", [](Entity* e) { return Tween::Move(e, 1)->Global()->From(12, 0, 0)->To(20, 4, 0); }, world,
         {12, 0, 0}, {16, 2, 0}, {20, 4, 0}},
        {"world move seen locally", [](Entity* e) { return Tween::Move(e, 1)->SetLocal(false)->To(20, 4, 14); }, local,
         {1, 1, 7}, {3, 1.5f, 7}, {5, 2, 7}},
        {"snapped move rounds halves to even", [](Entity* e) { return Tween::Move(e, 1)->Snap()->From(0, 0, 0)->To(5, 3, 0); },
         local, {0, 0, 0}, {2, 2, 0}, {5, 3, 0}},
        {"scale", [](Entity* e) { return Tween::Scale(e, 1)->To(3, 3, 3); }, scale, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}},
        {"scale is local whatever the space", [](Entity* e) { return Tween::Scale(e, 1)->Global()->ToZ(5); }, scale,
         {1, 1, 1}, {1, 1, 3}, {1, 1, 5}},
    };
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tween::Clear();
        // Clearing tweens leaves their targets where they are, so the child is put back for the
        // next row.
        child->transform().SetLocalPosition({1, 1, 7});
        child->transform().SetLocalScale({1, 1, 1});
        // Linear, so that the halfway value is the midpoint of start and end.
        c.make(child)->Ease(Tween::EaseType::linear)->Start();
        EXPECT_VEC(c.read(child), c.atStart);
        Frames(2);  // applies 0 then 0.25
        Frame();
        EXPECT_VEC(c.read(child), c.halfway);
        // Applies 0.75 and 1; the last frame comes after the end and must change nothing.
        Frames(3);
        EXPECT_VEC(c.read(child), c.atEnd);
    }
}

TEST_F(Kinds, AnchoredMovesDriveAUIRectanglesAnchoredPosition) {
    Entity* panel = Entity::Create<engine::RectTransform>("panel");
    auto* rect = panel->transformAs<engine::RectTransform>();
    // The anchored position has two components, so z reads as 0 in the expected values.
    auto anchored = [rect](Entity*) { return Vector3(rect->anchoredPosition()); };
    const std::vector<SpaceCase> cases = {
        {"x and y", [](Entity* e) { return Tween::Move(e, 1)->Anchored()->To(100, 50); }, anchored,
         {10, 20, 0}, {55, 35, 0}, {100, 50, 0}},
        {"y alone keeps x", [](Entity* e) { return Tween::Move(e, 1)->Anchored()->ToY(-20); }, anchored,
         {10, 20, 0}, {10, 0, 0}, {10, -20, 0}},
        {"from a given start", [](Entity* e) { return Tween::Move(e, 1)->Anchored()->FromX(-30)->ToX(30); }, anchored,
         {-30, 20, 0}, {0, 20, 0}, {30, 20, 0}},
    };
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tween::Clear();
        // The start values of axes without an explicit start come from here: x goes from 10 to 100
        // and passes 55, y from 20 to 50 and passes 35.
        rect->SetAnchoredPosition({10, 20});
        c.make(panel)->Ease(Tween::EaseType::linear)->Start();
        EXPECT_VEC(c.read(panel), c.atStart);
        Frames(3);
        EXPECT_VEC(c.read(panel), c.halfway);
        Frames(3);
        EXPECT_VEC(c.read(panel), c.atEnd);
    }
}

TEST_F(Kinds, AnAnchoredMoveOfAPlainTransformIsLoggedAndStopped) {
    engine::LogCapture log;
    // The child has a plain transform and thus no anchored position to drive. The tween ends
    // inside Start, without a start callback and without touching the local position.
    auto tween = Watch(Tween::Move(child, 1)->Anchored()->ToX(5), trace)->Start();
    EXPECT_TRUE(tween->stop);
    EXPECT_EQ(trace.Take(), "final, stop");
    EXPECT_TRUE(log.Contains("target is null on TweenMove"));
    EXPECT_VEC(child->transform().localPosition(), Vector3(1, 1, 7));
}

TEST_F(Kinds, AMoveReportsEachAppliedValueBeforeItIsWritten) {
    std::vector<std::string> seen;
    Tween::Move(child, 0.5f)->ToX(3)->Ease(Tween::EaseType::linear)->OnUpdate([&](const Vector3& v) {
        // The callback reads the transform while it still holds the previous value, which gives
        // each entry its pair of new over old.
        seen.push_back(Text(v) + " over " + Text(child->transform().localPosition()));
    })->Start();
    Frames(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"(1, 1, 7) over (1, 1, 7)", "(1, 1, 7) over (1, 1, 7)",
                                              "(2, 1, 7) over (1, 1, 7)", "(3, 1, 7) over (2, 1, 7)"}));
}

TEST_F(Kinds, AMoveToAnotherTransformTakesItsPositionOnlyOnAxesGivenNumbers) {
    Entity* marker = Entity::Create("marker");
    marker->transform().SetLocalPosition({4, 5, 6});

    // A move of zero length completes inside Start, so no frames are needed before the check.
    Tween::Move(child, 0.0f)->To(&marker->transform())->Start();
    EXPECT_VEC(child->transform().localPosition(), Vector3(1, 1, 7));  // no axis was given

    Tween::Move(child, 0.0f)->To(marker)->To(0, 0, 0)->Start();
    EXPECT_VEC(child->transform().localPosition(), Vector3(4, 5, 6));  // the transform replaces the numbers
}

// One turn about y. The last three are the angles handed to the update callback, which may lie
// outside 0..360.
struct TurnCase {
    float from, to;
    bool fixing;
    float atStart, halfway, atEnd;  // the angles applied
};

// When the ends are more than 180 degrees apart, the larger one is lowered by 360. From 90 to 300
// is 210 degrees, so 300 becomes -60 and the midpoint is (90 - 60) / 2 = 15. A difference of
// exactly 180 is left as it is.
TEST_F(Kinds, RotationsTurnTheShortWay) {
    const std::vector<TurnCase> cases = {
        {350, 10, true, -10, 0, 10},      // through 20 degrees, the start lowered
        {10, 350, true, 10, 0, -10},      // through 20 degrees, the end lowered
        {0, 180, true, 0, 90, 180},       // a tie turns upward
        {90, 300, true, 90, 15, -60},
        {350, 10, false, 350, 180, 10},   // without fixing, the long way round
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + (c.fixing ? "" : " unfixed"));
        Tween::Clear();
        child->transform().SetLocalEulerAngles({0, 0, 0});
        std::vector<float> applied;
        auto tween = Tween::Rotate(child, 1)->FromY(c.from)->ToY(c.to)->Ease(Tween::EaseType::linear);
        tween->OnUpdate([&](const Vector3& v) { applied.push_back(v.y); });
        if (!c.fixing) tween->DisableAngleFixing();
        tween->Start();
        Frames(5);
        // One value from Start and five from the frames: 0, 0, 0.25, 0.5, 0.75 and 1 of the way.
        // Index 3 is therefore the midpoint and index 5 the end.
        ASSERT_EQ(applied.size(), 6u);
        EXPECT_NEAR(applied[0], c.atStart, 1e-4);
        EXPECT_NEAR(applied[3], c.halfway, 1e-4);
        EXPECT_NEAR(applied[5], c.atEnd, 1e-4);
        // Compared as rotations, because -60 and 300 degrees are the same orientation but
        // different numbers.
        float turned = engine::Quaternion::Angle(child->transform().localRotation(),
                                                 engine::Quaternion::Euler(0, c.atEnd, 0));
        EXPECT_LT(turned, 0.01f) << "the transform holds the last angle";
    }
}

TEST_F(Kinds, WorldRotationUnderATurnedParent) {
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    Tween::Rotate(child, 0.0f)->Global()->To(0, 45, 0)->Start();
    EXPECT_LT(engine::Quaternion::Angle(child->transform().rotation(), engine::Quaternion::Euler(0, 45, 0)), 0.01f);
    // The parent contributes 90 degrees, so the child needs 45 - 90 = -45 of its own.
    EXPECT_LT(engine::Quaternion::Angle(child->transform().localRotation(), engine::Quaternion::Euler(0, -45, 0)), 0.01f);
}

TEST_F(Kinds, AroundAddsTheTurnOfEveryApplication) {
    Entity* e = Entity::Create("orbit");
    e->transform().SetPosition({1, 0, 0});
    // Linear over 1 s in quarter steps applies 0, 0.25, 0.5, 0.75 and 1 of 10 degrees: 25 in all.
    Tween::Rotate(e, 1)->Ease(Tween::EaseType::linear)->Around({0, 0, 0}, {0, 1, 0}, 10)->Start();
    Frames(5);
    Vector3 p = e->transform().position();
    // A positive turn about y carries +x towards -z, hence the negated z.
    float degrees = std::atan2(-p.z, p.x) * 180.0f / 3.14159265f;
    EXPECT_NEAR(degrees, 25.0f, 1e-3);
}

// Pairs a first tween with the y move that the test starts after it. firstStopped tells whether
// that second start must end the first.
struct OverlapCase {
    const char* name;
    std::function<std::shared_ptr<Tween::Base>(Entity* child, Entity* other)> first;
    bool pauseFirst;
    bool firstStopped;
};

// Overlap needs the same kind, the same transform and a shared axis. An axis counts as driven
// through an explicit start as well as an end, so FromY alone collides with the y move.
TEST_F(Kinds, ANewVectorTweenStopsARunningOneOfItsKindOnACommonAxis) {
    Entity* other = Entity::Create("other");
    const std::vector<OverlapCase> cases = {
        {"x and y against y", [](Entity* c, Entity*) { return Tween::Move(c, 1)->To(1, 2); }, false, true},
        {"x alone against y", [](Entity* c, Entity*) { return Tween::Move(c, 1)->ToX(1); }, false, false},
        {"an explicit start counts", [](Entity* c, Entity*) { return Tween::Move(c, 1)->FromY(3); }, false, true},
        {"a paused tween is never stopped", [](Entity* c, Entity*) { return Tween::Move(c, 1)->To(1, 2); }, true, false},
        {"one still in its delay is stopped", [](Entity* c, Entity*) { return Tween::Move(c, 1, 5)->ToY(2); }, false, true},
        {"another kind is left alone", [](Entity* c, Entity*) { return Tween::Rotate(c, 1)->ToY(90); }, false, false},
        {"another transform is left alone", [](Entity*, Entity* o) { return Tween::Move(o, 1)->ToY(2); }, false, false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tween::Clear();
        auto first = Watch(c.first(child, other), trace, "first");
        first->Start();
        if (c.pauseFirst) first->Pause();
        // Drops what the first tween reported on its own start, leaving only the effects of the
        // second.
        trace.Take();
        auto second = Tween::Move(child, 1)->ToY(4);
        second->OnUpdate([&](const Vector3&) { trace.Add("second:value"); });
        second->OnStart([&] { trace.Add("second:start"); })->Start();
        EXPECT_EQ(first->stop, c.firstStopped);
        // The first tween is stopped before the second applies its first value, so the two don't
        // write the same axis in turn.
        EXPECT_EQ(trace.Take(), c.firstStopped ? "first:final, first:stop, second:value, second:start"
                                               : "second:value, second:start");
    }
}

TEST_F(Kinds, OverlappingTweensAreStoppedInTheOrderTheyWereStartedAndFoundAfterARestartOrRetarget) {
    auto a = Watch(Tween::Move(child, 1)->ToX(1), trace, "a");
    auto b = Watch(Tween::Move(child, 1)->ToY(1), trace, "b");
    a->Start();
    b->Start();
    // a stops and starts again while still registered; a z move in between looks the transform
    // over, so a is filed anew behind b.
    a->Stop();
    Tween::Move(child, 1)->ToZ(1)->Start();
    a->Start();
    trace.Take();
    // Shares x with a and y with b, so it stops both. a comes first although its latest start was
    // after b's.
    Tween::Move(child, 1)->To(2, 2)->Start();
    EXPECT_EQ(trace.Take(), "a:final, a:stop, b:final, b:stop");

    // A tween moved to another transform is found there, and no longer on the first.
    Entity* other = Entity::Create("other");
    auto c = Watch(Tween::Move(child, 1)->ToX(1), trace, "c")->Start();
    // Retargeted while running: from here on it collides with moves of other and no longer with
    // moves of the child.
    c->Target(other);
    trace.Take();
    Tween::Move(child, 1)->ToX(3)->Start();
    EXPECT_FALSE(c->stop);
    Tween::Move(other, 1)->ToX(3)->Start();
    EXPECT_TRUE(c->stop);
    EXPECT_EQ(trace.Take(), "c:final, c:stop");

    // Dropped tweens leave the index: nothing is found once they are gone.
    Frames(2);
    // Drives y, because an x move of other is still running from above and would be stopped by
    // another on x.
    auto d = Watch(Tween::Move(other, 1)->ToY(1), trace, "d")->Start();
    trace.Take();
    Tween::Move(other, 1)->ToY(2)->Start();
    EXPECT_EQ(trace.Take(), "d:final, d:stop");
}

// A destroyed target doesn't cut the timeline short: update, complete and final come in the frames
// where they would have come anyway.
TEST_F(Kinds, ADestroyedTargetLeavesItsValueAloneIsLoggedOnceAndStillCallsBackToTheEnd) {
    engine::LogCapture log;
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Tween::Base>(Entity*)> make;
        const char* logged;  // the kind's line, or null for kinds that need no transform
    };
    const Case cases[] = {
        {"move", [](Entity* e) { return Tween::Move(e, 1)->ToX(5); }, "target is null on TweenMove"},
        {"rotate", [](Entity* e) { return Tween::Rotate(e, 1)->ToZ(90); }, "target is null on TweenRotate"},
        {"scale", [](Entity* e) { return Tween::Scale(e, 1)->To(2, 2, 2); }, "target is null on TweenScale"},
        {"timer", [](Entity* e) { return Tween::Value(1)->Target(e); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tween::Clear();
        Entity* doomed = Entity::Create("doomed");
        auto tween = Watch(c.make(doomed), trace, "t");
        tween->Start();
        // Started after the doomed tween and aimed at a living child. Its entries, interleaved in
        // start order, show that losing one target doesn't disturb the tweens stepped after it.
        auto bystander = Watch(Tween::Move(child, 1)->ToX(5), trace, "bystander")->Start();
        Frame();
        trace.Take();
        // One frame has applied 0, so the four that follow apply 0.25, 0.5, 0.75 and 1, the last
        // with the completion.
        engine::Object::DestroyImmediate(doomed);
        Frames(4);
        EXPECT_EQ(trace.Take(),
                  "t:update, bystander:update, t:update, bystander:update, t:update, bystander:update, "
                  "t:update, t:complete, t:final, bystander:update, bystander:complete, bystander:final");
        EXPECT_TRUE(tween->stop);
        if (c.logged) {
            // The capture spans the whole loop, but each kind has its own line, and the bystanders
            // add none because the child lives.
            EXPECT_EQ(log.Count(c.logged), 1) << "once per tween, not every frame";
        }
    }
    EXPECT_EQ(log.Count("target is null on TweenValue"), 0);

    // Started on a target already gone: a timer runs and calls back; a transform kind has no start
    // state to read, so it says so and stops, calling back too.
    Entity* gone = Entity::Create("gone");
    auto timer = Tween::Delay(0.5f, [&] { trace.Add("timer:action"); })->Target(gone)->OnFinal([&] {
        trace.Add("timer:final");
    });
    auto move = Watch(Tween::Move(gone, 1)->ToX(5), trace, "move");
    // Destroyed between building and starting, so Start itself is what meets the missing target.
    engine::Object::DestroyImmediate(gone);
    timer->Start();
    move->Start();
    // The timer has no start callback set, so just the move appears here.
    EXPECT_EQ(trace.Take(), "move:final, move:stop");
    Frames(2);
    EXPECT_EQ(trace.Take(), "timer:action, timer:final");
    // One from the move row of the table and one from this start.
    EXPECT_EQ(log.Count("target is null on TweenMove"), 2);
}

// A target without a transform and no target at all are treated alike. The scale has zero length
// and still ends with stop, not complete, so the missing transform is noticed before the tween
// could finish.
TEST_F(Kinds, ATransformKindWithoutATransformIsLoggedAndStopped) {
    struct Popup {
        int unused = 0;
    } popup;
    engine::LogCapture log;
    for (auto tween : std::vector<std::shared_ptr<Tween::Base>>{
             Tween::Move(&popup, 1)->ToX(1), Tween::Rotate(nullptr, 1)->ToX(1), Tween::Scale(&popup, 0)->ToX(1)}) {
        Watch(tween, trace);
        tween->Start();
        EXPECT_TRUE(tween->stop);
        EXPECT_EQ(trace.Take(), "final, stop");
    }
    EXPECT_EQ(log.Count("target is null on TweenMove"), 1);
    EXPECT_EQ(log.Count("target is null on TweenRotate"), 1);
    EXPECT_EQ(log.Count("target is null on TweenScale"), 1);
    // The stopped tweens must not call back again when they are stepped.
    Frames(2);
    EXPECT_EQ(trace.Take(), "");
}

TEST_F(Kinds, ResetClearsAxesAndSpaceButKeepsTheTarget) {
    auto tween = Tween::Move(child, 1)->Global()->To(1, 2, 3)->Tags({"x"});
    tween->Reset();
    EXPECT_TRUE(tween->isLocal);
    EXPECT_FALSE(tween->drivesX() || tween->drivesY() || tween->drivesZ());
    EXPECT_TRUE(tween->tags().empty());
    EXPECT_TRUE(tween->target == Tween::TargetRef(child));
    // Gives z alone. x and y keep the child's own 1 and 1, which shows that the earlier ends of 1
    // and 2 and their axes are gone.
    tween->Time(0)->ToZ(0)->Start();
    EXPECT_VEC(child->transform().localPosition(), Vector3(1, 1, 0));
}

// The delay kind, traced: "start", "action" (its completion), "final", "stop".
class Delays : public TweenTest {
protected:
    std::shared_ptr<Tween::TweenDelay> Traced(float time) {
        auto d = Tween::Delay(time, [this] { trace.Add("action"); });
        d->OnStart([this] { trace.Add("start"); })->OnFinal([this] { trace.Add("final"); });
        // Traced although no expected string contains it: a delay makes no update calls, and one
        // would show up as an extra entry.
        d->OnStop([this] { trace.Add("stop"); })->OnUpdate([this] { trace.Add("update"); });
        return d;
    }
};

TEST_F(Delays, AZeroDelayActsInsideStart) {
    auto d = Traced(0)->Start();
    // Completes within Start, in the order of a normal run and without a stop.
    EXPECT_EQ(trace.Take(), "start, action, final");
    EXPECT_TRUE(d->stop);
}

TEST_F(Delays, ActsOnceItsTimeHasPassedAndNeverOnStop) {
    auto d = Traced(1)->Start();
    EXPECT_EQ(trace.Take(), "start");
    Frames(3);
    EXPECT_EQ(trace.Take(), "");
    // The fourth quarter reaches 1 s exactly, and reaching the time is enough.
    Frame();
    EXPECT_EQ(trace.Take(), "action, final");

    auto stopped = Traced(1)->Start();
    Frame();
    stopped->Stop();
    // Finishing after a stop has no effect; otherwise the action would run here.
    stopped->Finish();
    Frames(4);
    EXPECT_EQ(trace.Take(), "start, final, stop");
}

TEST_F(Delays, PausedTimeDoesNotCount) {
    // Stays paused to the end. The engine steps 16 frames in this test, so if paused time counted,
    // its action would show up in the trace.
    Traced(1)->Start()->Pause();
    auto d = Traced(1)->Start();
    trace.Take();
    Frames(2);
    d->Pause();
    Frames(12);
    // Two frames were counted before the pause, so the action is due in the second frame from
    // here.
    d->Unpause();
    Frame();
    EXPECT_EQ(trace.Take(), "");
    Frame();
    EXPECT_EQ(trace.Take(), "action, final");
}

TEST_F(Delays, ADelayedDelayCountsBothAndNeverStarts) {
    // 0.5 s of start delay and 1 s of its own make 1.5 s, six frames. The start callback is not
    // made when a delay is started this way.
    auto d = Traced(1)->Start(0.5f);
    Frames(5);
    EXPECT_EQ(trace.Take(), "");
    Frame();
    EXPECT_EQ(trace.Take(), "action, final");
}

TEST_F(Delays, RealTimeDelaysCountTheCappedUnscaledFrame) {
    Traced(0.3f)->RealTime()->Start();
    trace.Take();
    // The scaled time is 0, so progress can come only from the unscaled second argument. That is
    // cut short for each step: uncapped, the first step of 1 s would already pass 0.3 s, yet two
    // steps don't reach it and four do.
    Tween::Step(0.0f, 1.0f);
    Tween::Step(0.0f, 1.0f);
    EXPECT_EQ(trace.Take(), "");
    Tween::Step(0.0f, 1.0f);
    Tween::Step(0.0f, 1.0f);
    EXPECT_EQ(trace.Take(), "action, final");
}

}  // namespace
