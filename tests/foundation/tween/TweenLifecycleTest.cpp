/*
 * Pins down which callbacks a tween makes, in what order and in which frame, from Start through
 * delays, loops, pauses, Finish and Stop. The tests collect callbacks in the fixture's trace or in
 * local variables, step the tweens by hand and compare; Take also empties the trace. Two rules
 * explain the expected strings: without a delay Start itself reports the first value, and a step
 * reports the current progress before it adds its own time, so the first step repeats the start
 * value. The second group lets callbacks start, stop or clear tweens while the step is still
 * walking the registry.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/foundation/tween/TweenTestSupport.h"

namespace {

using Lifecycle = TweenTest;

// One tween from Start through its frames: what each moment reports, in order.
struct TraceCase {
    const char* name;
    float time;
    // In seconds. A delay of 0.3 takes two frames of 0.25 to run out and the 0.2 left over is
    // dropped, while -0.2 makes the second step report 0.2 + 0.25 = 0.45.
    float delay;
    bool loop;
    bool pingpong;
    std::vector<std::string> expected;  // [0] inside Start, then one entry per frame of 0.25 s
};

TEST_F(Lifecycle, CallbackOrderThroughStartDelayLoopAndPingPong) {
    const std::vector<TraceCase> cases = {
        {"a 1 s tween in quarter steps ends in the fifth step",
         1.0f, 0.0f, false, false,
         {"v=0, start", "v=0, update", "v=0.25, update", "v=0.5, update", "v=0.75, update",
          "v=1, update, complete, final", ""}},
        {"a zero-time tween completes inside Start",
         0.0f, 0.0f, false, false,
         {"v=1, start, v=1, update, complete, final", ""}},
        {"nothing happens during the delay; the start comes in the step that ends it",
         0.5f, 0.5f, false, false,
         {"", "", "v=0, start", "v=0, update", "v=0.5, update", "v=1, update, complete, final"}},
        {"time beyond the delay's end is not counted",
         0.5f, 0.3f, false, false,
         {"", "", "v=0, start", "v=0, update", "v=0.5, update", "v=1, update, complete, final"}},
        {"a negative delay is a head start",
         1.0f, -0.2f, false, false,
         {"v=0, start", "v=0, update", "v=0.45, update", "v=0.7, update", "v=0.95, update",
          "v=1, update, complete, final"}},
        {"a loop restarts from the start value at each end",
         0.5f, 0.0f, true, false,
         {"v=0, start", "v=0, update", "v=0.5, update", "v=1, update, repeat", "v=0, update",
          "v=0.5, update", "v=1, update, repeat"}},
        {"a ping-pong turns once and completes back at the start",
         0.5f, 0.0f, false, true,
         {"v=0, start", "v=0, update", "v=0.5, update", "v=1, update, reverse", "v=1, update",
          "v=0.5, update", "v=0, update, complete, final", ""}},
        {"a looping ping-pong turns at the far end and repeats at the near end",
         0.5f, 0.0f, true, true,
         {"v=0, start", "v=0, update", "v=0.5, update", "v=1, update, reverse", "v=1, update",
          "v=0.5, update", "v=0, update, repeat", "v=0, update", "v=0.5, update", "v=1, update, reverse"}},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture resets the registry once per test, not per case, so the tween of the
        // previous case has to go first. Clear makes no callbacks and so leaves the trace empty.
        Tween::Clear();
        auto tween = WatchedValue(c.time, c.delay, trace);
        tween->SetLoop(c.loop)->SetPingPong(c.pingpong)->Start();
        EXPECT_EQ(trace.Take(), c.expected[0]);
        // The length of the expected list sets how many frames run; an empty last entry checks
        // that a completed tween stays silent for one more frame.
        for (size_t frame = 1; frame < c.expected.size(); ++frame) {
            Frame();
            EXPECT_EQ(trace.Take(), c.expected[frame]) << "frame " << frame;
        }
    }
}

TEST_F(Lifecycle, AnEndedTweenStaysRegisteredUntilTheNextFrameStep) {
    auto tween = WatchedValue(0.0f, 0.0f, trace)->Start();
    EXPECT_TRUE(tween->stop);
    EXPECT_TRUE(tween->registered());
    Frame();
    EXPECT_FALSE(tween->registered());
    // Starts at -1 so that the 0 below can only come from GetTweens, which writes the number of
    // registered tweens into its argument.
    int count = -1;
    Tween::GetTweens(count);
    EXPECT_EQ(count, 0);
}

// Final runs here just as it does after a completion, but stop follows it where complete would
// have come before it.
TEST_F(Lifecycle, StopRunsFinalThenStopAndNeverComplete) {
    auto tween = WatchedValue(1.0f, 0.0f, trace)->Start();
    Frame();
    trace.Take();
    tween->Stop();
    EXPECT_EQ(trace.Take(), "final, stop");
    tween->Stop();
    EXPECT_EQ(trace.Take(), "") << "a second stop calls nothing";
    // If the tween were still stepped, these frames would report 0.25, 0.5 and 0.75.
    Frames(3);
    EXPECT_EQ(trace.Take(), "");
}

TEST_F(Lifecycle, StopDuringTheDelayStopsWithoutAStart) {
    auto tween = WatchedValue(1.0f, 0.5f, trace)->Start();
    Frame();
    tween->Stop();
    // Only 0.25 s of the delay is left, so four frames would outlast it. The trace has not been
    // emptied since Start, so the check also covers the time before the stop.
    Frames(4);
    EXPECT_EQ(trace.Take(), "final, stop");
}

struct FinishCase {
    const char* name;
    bool loop;
    bool pingpong;
    // The steps report 0, 0.5, 1 with the turn, then 1 again, so one frame leaves a ping-pong
    // going out and four put it on its way back.
    int framesBefore;  // of 0.25 s, on a 0.5 s tween
    bool pause;
    const char* expected;
};

// Finish plays out only the way the tween is on. If that is the last one, the tween completes; if
// a repeat or a turn would follow, that callback runs and the tween is then stopped, so it does
// not go on.
TEST_F(Lifecycle, FinishJumpsToTheEndOfTheCurrentWayAndStops) {
    const std::vector<FinishCase> cases = {
        {"running: the end value and completion", false, false, 1, false, "v=1, update, complete, final"},
        {"paused: no value, only stopped", false, false, 1, true, "final, stop"},
        {"looping: the end value, a repeat, then stopped", true, false, 1, false, "v=1, update, repeat, final, stop"},
        {"ping-pong going out: the far value and a turn, then stopped", false, true, 1, false,
         "v=1, update, reverse, final, stop"},
        {"ping-pong coming back: the start value and completion", false, true, 4, false,
         "v=0, update, complete, final"},
    };
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tween::Clear();
        auto tween = WatchedValue(0.5f, 0.0f, trace)->SetLoop(c.loop)->SetPingPong(c.pingpong)->Start();
        Frames(c.framesBefore);
        if (c.pause) tween->Pause();
        trace.Take();
        tween->Finish();
        EXPECT_EQ(trace.Take(), c.expected);
        EXPECT_TRUE(tween->stop);
        tween->Finish();
        EXPECT_EQ(trace.Take(), "") << "finishing a stopped tween does nothing";
    }
}

TEST_F(Lifecycle, FinishDuringTheDelayCountsOneFrameOfItThenStops) {
    auto late = WatchedValue(1.0f, 1.0f, trace, "late")->Start();
    auto near = WatchedValue(1.0f, 0.4f, trace, "near")->Start();
    Frame();  // leaves 0.75 s and 0.15 s of delay; the frame time is 0.25 s
    // Finish takes one more frame time off the delay. For late, 0.75 - 0.25 leaves 0.5 s, so it
    // never starts; for near, 0.15 - 0.25 is below zero, so it starts, but it is then stopped at
    // its start value without a completion.
    late->Finish();
    EXPECT_EQ(trace.Take(), "late:final, late:stop");
    near->Finish();
    EXPECT_EQ(trace.Take(), "near:v=0, near:start, near:final, near:stop");
}

TEST_F(Lifecycle, PauseHoldsTheClockAndTheDelay) {
    auto tween = WatchedValue(1.0f, 0.25f, trace)->Start();
    tween->Pause();
    // Four frames are 1 s, well over the 0.25 s delay, so a start that comes only after Unpause
    // shows that the delay was held.
    Frames(4);
    EXPECT_EQ(trace.Take(), "");
    tween->Unpause();
    Frame();
    EXPECT_EQ(trace.Take(), "v=0, start");
    Frame();
    tween->Pause();
    // The step before this pause left the running time at 0.25, and that is what the first step
    // after it reports.
    Frames(4);
    tween->Unpause();
    Frame();
    EXPECT_EQ(trace.Take(), "v=0, update, v=0.25, update");
}

TEST_F(Lifecycle, StartKeepsPausedAndRunningTime) {
    auto tween = WatchedValue(1.0f, 0.0f, trace);
    tween->Pause();
    tween->Start();
    EXPECT_EQ(trace.Take(), "v=0, start") << "the real start ignores the pause";
    Frames(2);
    EXPECT_EQ(trace.Take(), "") << "but steps do not";
}

TEST_F(Lifecycle, SetProgressAppliesAtOnceWithoutStartingOrRegistering) {
    auto tween = WatchedValue(1.0f, 0.0f, trace);
    tween->Ease(Tween::EaseType::easeInQuad);
    // easeInQuad squares the progress: 0.5 * 0.5 = 0.25.
    tween->SetProgress(0.5f);
    EXPECT_EQ(trace.Take(), "v=0.25, update");
    // Progress is clamped to 1. Reaching the end this way sets stop but runs neither complete nor
    // final.
    tween->SetProgress(3.0f);
    EXPECT_EQ(trace.Take(), "v=1, update");
    EXPECT_TRUE(tween->stop);
    EXPECT_FALSE(tween->registered());
    EXPECT_EQ(tween->runningTime, 0.0f);
}

TEST_F(Lifecycle, RealTimeTweensAdvanceByTheUnscaledFrameCappedAtATenth) {
    std::vector<float> scaled, real;
    Tween::Value(1.0f)->OnUpdate([&](float v) { scaled.push_back(v); })->Start();
    Tween::Value(1.0f)->RealTime()->OnUpdate([&](float v) { real.push_back(v); })->Start();
    // Start has already reported 0 to both callbacks; without that entry each vector holds one
    // value per step.
    scaled.clear();
    real.clear();
    // The scaled time comes first, the unscaled second. This step reports 0, then adds 0.25 to one
    // tween and min(0.5, 0.1) = 0.1 to the other; the next step reports those sums.
    Tween::Step(0.25f, 0.5f);
    Tween::Step(0.25f, 0.5f);
    EXPECT_EQ(scaled, (std::vector<float>{0.0f, 0.25f}));
    ASSERT_EQ(real.size(), 2u);
    EXPECT_FLOAT_EQ(real[1], 0.1f);
    EXPECT_FLOAT_EQ(Tween::realDeltaTime, 0.1f);
    EXPECT_FLOAT_EQ(Tween::deltaTime, 0.25f) << "the scaled time is not capped";
}

TEST_F(Lifecycle, AnEmptyRegistryLeavesTheFrameTimesAlone) {
    Tween::Value(0.0f)->Start();
    // The zero-time tween has ended but is still registered, so this step records 0.125 and
    // removes it. The next step finds nothing and leaves deltaTime as it was.
    Frame(0.125f);
    Frame(0.5f);  // nothing registered any more
    EXPECT_EQ(Tween::deltaTime, 0.125f);
}

TEST_F(Lifecycle, ValueTweensOvershootWithOvershootingEases) {
    std::vector<float> values;
    auto tween = Tween::Value(1.0f)->From(10)->To(20)->Ease(Tween::EaseType::easeOutBack);
    tween->OnUpdate([&](float v) { values.push_back(v); })->Start();
    // Forty steps of 1/32 s outlast the 1 s tween. Quarter steps would be too coarse: the usual
    // easeOutBack curve gives about 1.088 at half time, which is 20.88 here and under the 20.9
    // checked below, while its peak of about 1.1 gives 21.
    Frames(40, 0.03125f);
    float peak = 0;
    for (float v : values) peak = std::max(peak, v);
    EXPECT_GT(peak, 20.9f);
    EXPECT_FLOAT_EQ(values.back(), 20.0f);
    EXPECT_FLOAT_EQ(tween->easevalue, 20.0f) << "a value tween keeps its value in easevalue";
}

TEST_F(Lifecycle, OutExpoLeavesAValueTweenJustShortOfItsEnd) {
    float last = 0;
    Tween::Value(0.5f)->Ease(Tween::EaseType::easeOutExpo)->OnUpdate([&](float v) { last = v; })->Start();
    Frames(3);
    // At full progress the ease gives 1 - 2^-10 = 1 - 1/1024 = 0.9990234, and the tween does not
    // correct it, so the last value must not be compared exactly with the end.
    EXPECT_FLOAT_EQ(last, 0.9990234f);
}

TEST_F(Lifecycle, ATweenStartedTwiceIsRegisteredAndSteppedOnce) {
    auto tween = WatchedValue(1.0f, 0.0f, trace)->Start();
    Frame();
    tween->Start();  // restarts the progress; the running time carries on
    int count = 0;
    Tween::GetTweens(count);
    EXPECT_EQ(count, 1);
    trace.Take();
    Frame();
    EXPECT_EQ(trace.Take(), "v=0, update") << "one step per frame";
    // The step before the restart and the one after it added 0.25 s each, hence 0.5 here; a
    // running time reset by Start would give 0.25.
    Frame();
    EXPECT_EQ(trace.Take(), "v=0.5, update");
}

TEST_F(Lifecycle, ARestartInTheFrameItEndedRunsAgainFromTheStart) {
    auto tween = WatchedValue(0.25f, 0.0f, trace)->Start();
    // The second step ends the tween but leaves it registered, so the Start below has to revive
    // that entry. Adding another would make the count 2 and step the tween twice a frame.
    Frames(2);
    EXPECT_TRUE(tween->stop);
    trace.Take();
    tween->Start();
    EXPECT_EQ(trace.Take(), "v=0, start");
    Frames(2);
    EXPECT_EQ(trace.Take(), "v=0, update, v=1, update, complete, final");
    int count = 0;
    Tween::GetTweens(count);
    EXPECT_EQ(count, 1);
}

TEST_F(Lifecycle, TheRegistryGrowsWithoutLimit) {
    std::vector<std::shared_ptr<Tween::TweenValue>> tweens;
    int updates = 0;
    for (int i = 0; i < 250; ++i) tweens.push_back(Tween::Value(1.0f)->OnUpdate([&](float) { ++updates; })->Start());
    // Start has already counted one update for each tween; only those of the frame matter here.
    updates = 0;
    Frame();
    EXPECT_EQ(updates, 250);
    int count = 0;
    EXPECT_GE(Tween::GetTweens(count).size(), 250u);
    EXPECT_EQ(count, 250);
}

// Callbacks that reach other tweens while the frame step walks the registry.
class DuringTheWalk : public TweenTest {};

TEST_F(DuringTheWalk, ATweenStartedByACallbackStartsAtOnceAndStepsFromTheNextFrame) {
    std::shared_ptr<Tween::TweenValue> b;
    auto a = WatchedValue(1.0f, 0.0f, trace, "a");
    // Replaces the plain update hook set by WatchedValue, not the one that takes the value, so
    // "a:v=0" still comes first.
    a->OnUpdate([&] {
        trace.Add("a:update");
        if (!b) b = WatchedValue(1.0f, 0.0f, trace, "b")->Start();
    });
    a->Start();
    trace.Take();
    Frame();
    EXPECT_EQ(trace.Take(), "a:v=0, a:update, b:v=0, b:start");
    Frame();
    EXPECT_EQ(trace.Take(), "a:v=0.25, a:update, b:v=0, b:update");
}

TEST_F(DuringTheWalk, ATweenStoppedAheadOfTheWalkIsDroppedUnstepped) {
    auto c = WatchedValue(1.0f, 0.0f, trace, "c");
    auto a = WatchedValue(1.0f, 0.0f, trace, "a");
    a->OnUpdate([&] {
        trace.Add("a:update");
        c->Stop();
    });
    // Tweens are stepped in the order they were started, not created, so a has to start first for
    // c to be still ahead of the walk when it is stopped.
    a->Start();
    c->Start();
    trace.Take();
    Frame();
    EXPECT_EQ(trace.Take(), "a:v=0, a:update, c:final, c:stop");
    EXPECT_FALSE(c->registered());
}

// The calls run inside b's step, so the callbacks of the other three follow b's update directly.
// Finish completes c at once, and the walk does not step it afterwards.
TEST_F(DuringTheWalk, FinishingAndStoppingOthersFromCallbacksKeepsEveryoneElseStepping) {
    std::vector<std::shared_ptr<Tween::TweenValue>> tweens;
    for (const char* name : {"a", "b", "c", "d"}) tweens.push_back(WatchedValue(1.0f, 0.0f, trace, name));
    tweens[1]->OnUpdate([&] {
        trace.Add("b:update");
        tweens[0]->Finish();   // already stepped this frame
        tweens[2]->Finish();   // not yet
        Tween::Stop(std::vector<std::string>{"d"});
    });
    tweens[3]->Tags({"d"});
    for (auto& t : tweens) t->Start();
    trace.Take();
    Frame();
    EXPECT_EQ(trace.Take(),
              "a:v=0, a:update, b:v=0, b:update, a:v=1, a:update, a:complete, a:final, "
              "c:v=1, c:update, c:complete, c:final, d:final, d:stop");
    // The callback repeats its three calls here, but on tweens that have ended, so they add
    // nothing.
    Frame();
    EXPECT_EQ(trace.Take(), "b:v=0.25, b:update");
}

TEST_F(DuringTheWalk, ATweenThatStopsItselfFromItsCallbackEndsThatStep) {
    auto tween = WatchedValue(0.25f, 0.0f, trace);
    // Replaces the callback that takes the value. It runs before update and complete, so the step
    // has to notice a stop between its callbacks. The exact comparison works because progress is
    // clamped to 1 at the end.
    tween->OnUpdate([&](float v) {
        trace.Value("", v);
        if (v == 1.0f) tween->Stop();
    });
    tween->Start();
    Frames(3);
    EXPECT_EQ(trace.Take(), "v=0, start, v=0, update, v=1, final, stop")
        << "no update or completion after it stopped itself";
}

TEST_F(DuringTheWalk, ATweenReusedFromItsOwnCompletionRunsAgainWithItsNewSettings) {
    auto tween = Tween::Value(0.25f);
    int runs = 0;
    std::vector<float> values;
    // The tween is captured by reference; a copied pointer held in the tween's own callback would
    // keep it alive for good.
    tween->OnComplete([&] {
        ++runs;
        // Replaces the very callback that is running.
        tween->Reset();
        // The captures are still read after Reset, so a running callback has to stay alive until
        // it returns, even when it has been replaced.
        tween->Time(0.25f)->From(5)->To(6)->OnUpdate([&](float v) { values.push_back(v); })->Start();
    });
    tween->Start();
    Frames(2);
    EXPECT_EQ(runs, 1);
    Frames(2);
    EXPECT_EQ(values, (std::vector<float>{5, 5, 6}));
    // Reset dropped OnComplete too. Had it stayed, the end of the second run would have started a
    // third and stop would be false.
    EXPECT_TRUE(tween->stop);
}

TEST_F(DuringTheWalk, ATweenRestartedFromItsOwnStopCallbackKeepsRunning) {
    auto tween = WatchedValue(1.0f, 0.0f, trace);
    bool restarted = false;
    tween->OnStop([&] {
        trace.Add("stop");
        if (!restarted) {
            restarted = true;
            tween->Start();
        }
    });
    tween->Start();
    Frame();
    trace.Take();
    // Start runs inside this call, so Stop has to be done with the tween's state before it calls
    // OnStop; a later write would undo the restart.
    tween->Stop();
    EXPECT_EQ(trace.Take(), "final, stop, v=0, start");
    EXPECT_FALSE(tween->stop);
    Frame();
    EXPECT_EQ(trace.Take(), "v=0, update");
}

TEST_F(DuringTheWalk, StopAllFromACallbackStopsEveryTweenOnce) {
    auto a = WatchedValue(1.0f, 0.0f, trace, "a");
    auto b = WatchedValue(1.0f, 0.0f, trace, "b");
    a->OnUpdate([&] {
        trace.Add("a:update");
        Tween::StopAll();
    });
    a->Start();
    b->Start();
    trace.Take();
    // The first frame stops a in the middle of its step and b before its turn; the second would
    // show any repeated stop or further step.
    Frames(2);
    EXPECT_EQ(trace.Take(), "a:v=0, a:update, a:final, a:stop, b:final, b:stop");
}

TEST_F(DuringTheWalk, AFailingTweenIsLoggedAndStoppedAndTheOthersGoOn) {
    engine::LogCapture log;
    auto a = Tween::Value(1.0f)->OnUpdate([](float) { throw std::runtime_error("broken callback"); });
    // The throw has to come from inside a frame step. A plain Start without a delay reports a
    // value at once and would reach the callback outside of it.
    a->Start(0.1f);
    auto b = WatchedValue(1.0f, 0.0f, trace, "b")->Start();
    trace.Take();
    Frames(2);
    EXPECT_EQ(trace.Take(), "b:v=0, b:update, b:v=0.25, b:update");
    EXPECT_TRUE(log.Contains("broken callback"));
    EXPECT_TRUE(a->stop);
}

TEST_F(DuringTheWalk, ClearFromACallbackDropsEverythingWithoutCallingBack) {
    auto b = WatchedValue(1.0f, 0.0f, trace, "b");
    bool armed = false;
    auto a = Tween::Value(1.0f)->OnUpdate([&](float) {
        if (armed) Tween::Clear();
    });
    a->Start();
    b->Start();
    // Start reports a value through the same callback, so without this flag a would clear the
    // registry before the frames begin.
    armed = true;
    trace.Take();
    Frames(2);
    EXPECT_EQ(trace.Take(), "");
    EXPECT_FALSE(a->registered());
    EXPECT_FALSE(b->registered());
}

}  // namespace
