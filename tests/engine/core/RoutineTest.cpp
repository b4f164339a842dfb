/*
 * Runs coroutines on the engine's stepped clock and checks the frame in which each wait resumes
 * and what ends a routine early. StartRoutine runs the body up to its first wait, and each Step
 * then resumes those whose wait is over. The coroutines report through pointers to locals of the
 * test, so these must stay valid for as long as the routine can write to them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Trace.h"

using namespace engine;
using testing::ElementsAre;
using testing_core::CoreTest;

namespace {

using RoutineTest = CoreTest;

// Has no hooks; it merely owns routines.
class Host : public Behaviour {};

// Sets a flag when the routine's frame is destroyed, finished or not.
struct Sentinel {
    // Must outlive the coroutine frame, since the destructor writes through it.
    bool* gone;
    ~Sentinel() { *gone = true; }
};

Routine WaitSeconds(float seconds, int* resumedAt) {
    co_await Seconds{seconds};
    *resumedAt = Time::frameCount();
}

TEST_F(RoutineTest, SecondsOnASteppedClock) {
    struct Case {
        float dt, wait, scale;
        int frame;  // frame in which it resumes, counting the starting frame as 0
    };
    // With dt 0.1, a wait of 0.55 needs six frames because five reach only 0.5. At scale 2 each
    // frame adds 0.2, so 0.5 is passed in the third. A wait of zero still costs one frame.
    const Case cases[] = {
        {0.1f, 0.5f, 1, 5}, {0.1f, 0.55f, 1, 6}, {0.1f, 0.0f, 1, 1}, {0.02f, 1.0f, 1, 50},
        {0.1f, 0.5f, 0.5f, 10}, {0.1f, 0.5f, 2, 3},
    };
    for (const auto& c : cases) {
        // Returns the clock to frame 0, so resumedAt is the number of frames waited.
        Engine::Instance().Reset();
        Time::SetTimeScale(c.scale);
        auto* host = Entity::Create("h")->AddBehaviour<Host>();
        int resumedAt = -1;
        host->StartRoutine(WaitSeconds(c.wait, &resumedAt));
        // The limit of 100 turns a wait that never ends into a failed check instead of a hang.
        for (int i = 0; i < 100 && resumedAt < 0; ++i) Engine::Instance().Step(c.dt);
        EXPECT_EQ(resumedAt, c.frame) << "wait " << c.wait << " dt " << c.dt << " x" << c.scale;
    }
}

Routine WaitRealtime(float seconds, int* resumedAt) {
    co_await SecondsRealtime{seconds};
    *resumedAt = Time::frameCount();
}

TEST_F(RoutineTest, RealtimeWaitsIgnoreTimeScale) {
    // Scale 0 freezes scaled time. The realtime wait of 0.3 ends in frame 3 at 0.1 per step, while
    // the scaled one is still waiting after ten.
    Time::SetTimeScale(0);
    auto* host = Entity::Create("h")->AddBehaviour<Host>();
    int scaled = -1, real = -1;
    host->StartRoutine(WaitSeconds(0.3f, &scaled));
    host->StartRoutine(WaitRealtime(0.3f, &real));
    Step(10, 0.1f);
    EXPECT_EQ(real, 3);
    EXPECT_EQ(scaled, -1);
}

Routine Frames(std::vector<int>* frames) {
    frames->push_back(Time::frameCount());
    co_await NextFrame{};
    frames->push_back(Time::frameCount());
    co_await NextFrame{};
    frames->push_back(Time::frameCount());
}

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndNextFrameWaitsOneFrame) {
    auto* host = Entity::Create("h")->AddBehaviour<Host>();
    std::vector<int> frames;
    Step(2);
    host->StartRoutine(Frames(&frames));
    // The first entry is there before any further Step, as the body starts inside StartRoutine.
    EXPECT_THAT(frames, ElementsAre(2));
    Step(3);
    EXPECT_THAT(frames, ElementsAre(2, 3, 4));
    EXPECT_EQ(Engine::Instance().routineCount(), 0);
}

Routine UntilFlag(const bool* flag, int* resumedAt) {
    co_await Until{[flag] { return *flag; }};
    *resumedAt = Time::frameCount();
}

TEST_F(RoutineTest, UntilChecksOnceAFrameAndPassesAtOnceWhenTrue) {
    auto* host = Entity::Create("h")->AddBehaviour<Host>();
    bool flag = false;
    int resumedAt = -1;
    host->StartRoutine(UntilFlag(&flag, &resumedAt));
    Step(3);
    EXPECT_EQ(resumedAt, -1);
    flag = true;
    Step();
    // Three frames saw the flag false, and the fourth is the first to check it after the change.
    EXPECT_EQ(resumedAt, 4);
    int immediate = -1;
    host->StartRoutine(UntilFlag(&flag, &immediate));
    // A condition that already holds does not suspend, so the routine finishes inside
    // StartRoutine.
    EXPECT_EQ(immediate, 4);
}

Routine Inner(std::vector<std::string>* log) {
    log->push_back("inner:start");
    co_await NextFrame{};
    log->push_back("inner:end");
}

Routine Outer(std::vector<std::string>* log) {
    log->push_back("outer:start");
    // The inner routine starts at once, and when it ends this one goes on in the same frame,
    // without losing a frame at the hand-over.
    co_await Inner(log);
    log->push_back("outer:after-inner");
    co_await NextFrame{};
    log->push_back("outer:end");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEnd) {
    auto* host = Entity::Create("h")->AddBehaviour<Host>();
    host->StartRoutine(Outer(&log));
    EXPECT_THAT(log, ElementsAre("outer:start", "inner:start"));
    Step();
    EXPECT_THAT(log, ElementsAre("outer:start", "inner:start", "inner:end", "outer:after-inner"));
    Step();
    EXPECT_EQ(log.back(), "outer:end");
}

Routine Forever(bool* gone, int* ticks) {
    Sentinel s{gone};
    for (;;) {
        // Counts the run inside StartRoutine too, so two steps leave ticks at 3.
        ++*ticks;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, RoutineEndsWithItsOwner) {
    struct Case {
        const char* what;
        std::function<void(Entity*, Host*, int)> end;
        int ticks;  // a deferred destroy lets the routine run once more in that frame
    };
    const Case cases[] = {
        {"StopRoutine", [](Entity*, Host* h, int id) { h->StopRoutine(id); }, 3},
        {"StopAllRoutines", [](Entity*, Host* h, int) { h->StopAllRoutines(); }, 3},
        {"behaviour destroyed", [](Entity*, Host* h, int) { Behaviour::Destroy(h); }, 4},
        {"entity destroyed", [](Entity* e, Host*, int) { Entity::Destroy(e); }, 4},
        {"entity deactivated", [](Entity* e, Host*, int) { e->SetActive(false); }, 3},
        {"parent deactivated", [](Entity* e, Host*, int) { e->parent()->SetActive(false); }, 3},
        {"reset", [](Entity*, Host*, int) { Engine::Instance().Reset(); }, 3},
    };
    for (const auto& c : cases) {
        Engine::Instance().Reset();
        Entity* parent = Entity::Create("p");
        Entity* e = Entity::Create("e", parent);
        auto* host = e->AddBehaviour<Host>();
        bool gone = false;
        int ticks = 0;
        int id = host->StartRoutine(Forever(&gone, &ticks));
        Step(2);
        c.end(e, host, id);
        // The first of these frames completes a deferred destroy, the second shows that nothing
        // resumes afterwards.
        Step(2);
        EXPECT_TRUE(gone) << c.what;
        EXPECT_EQ(ticks, c.ticks) << c.what;
        EXPECT_EQ(Engine::Instance().routineCount(), 0) << c.what;
    }
}

TEST_F(RoutineTest, DisablingTheBehaviourDoesNotStopItsRoutines) {
    auto* host = Entity::Create("h")->AddBehaviour<Host>();
    bool gone = false;
    int ticks = 0;
    host->StartRoutine(Forever(&gone, &ticks));
    // Routines depend on the entity being active, not on the behaviour being enabled.
    host->SetEnabled(false);
    Step(2);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(gone);
    Engine::Instance().Reset();  // ends the routine while its flags are still in scope
}

TEST_F(RoutineTest, StartOnAnInactiveEntityIsRefused) {
    LogCapture capture;
    Entity* e = Entity::Create("sleeping");
    auto* host = e->AddBehaviour<Host>();
    e->SetActive(false);
    bool gone = false;
    int ticks = 0;
    // Zero stands for no routine. ticks stays 0 because calling Forever only creates the
    // coroutine; its body does not run until it is started.
    EXPECT_EQ(host->StartRoutine(Forever(&gone, &ticks)), 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(capture.Contains("'sleeping' is inactive"));
}

Routine StopsItself(Host* host, int* id, bool* after) {
    co_await NextFrame{};
    // The id arrives by pointer because it is known only once StartRoutine returns; the wait above
    // makes sure it has been stored. The body runs on to the next wait and is not resumed from
    // there.
    host->StopRoutine(*id);
    co_await NextFrame{};
    *after = true;
}

TEST_F(RoutineTest, RoutineCanStopItselfAndDestroyItsEntity) {
    auto* host = Entity::Create("h")->AddBehaviour<Host>();
    int id = 0;
    bool after = false;
    id = host->StartRoutine(StopsItself(host, &id, &after));
    Step(3);
    EXPECT_FALSE(after);

    Entity* e = Entity::Create("doomed");
    auto* h2 = e->AddBehaviour<Host>();
    // The entity is a parameter, not a capture: parameters are copied into the coroutine frame,
    // while captures would live in the lambda, a temporary gone after this statement.
    h2->StartRoutine([](Entity* self) -> Routine {
        co_await NextFrame{};
        Entity::DestroyImmediate(self);
        co_await NextFrame{};
    }(e));
    Step(3);
    EXPECT_EQ(Entity::Find("doomed"), nullptr);
    EXPECT_EQ(Engine::Instance().routineCount(), 0);
}

Routine EndOfFrameTwice(std::vector<int>* frames) {
    co_await EndOfFrame{};
    frames->push_back(Time::frameCount());
    co_await EndOfFrame{};
    frames->push_back(Time::frameCount());
}

TEST_F(RoutineTest, EndOfFrameResumesThisFrameThenTheNext) {
    auto* host = Entity::Create("h")->AddBehaviour<Host>();
    std::vector<int> frames;
    Step();
    host->StartRoutine(EndOfFrameTwice(&frames));
    Step(3);
    // Started after frame 1, it resumes at the end of frame 2, the next to run, and then of frame
    // 3.
    EXPECT_THAT(frames, ElementsAre(2, 3));
}

Routine Throws(bool* gone) {
    Sentinel s{gone};
    co_await NextFrame{};
    // Thrown on a resume, so it surfaces inside Step, not in StartRoutine; unwinding sets the
    // Sentinel's flag.
    throw std::runtime_error("bad routine");
}

TEST_F(RoutineTest, AThrowingRoutineEndsAndIsLogged) {
    LogCapture capture;
    auto* host = Entity::Create("h")->AddBehaviour<Host>();
    bool gone = false;
    host->StartRoutine(Throws(&gone));
    Step(2);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(capture.Contains("bad routine"));
    EXPECT_EQ(Engine::Instance().routineCount(), 0);
}

TEST_F(RoutineTest, EngineOwnedRoutinesRunWithoutABehaviour) {
    std::vector<int> frames;
    Engine::Instance().StartRoutine(Frames(&frames));
    Step(2);
    EXPECT_THAT(frames, ElementsAre(0, 1, 2));
}

}  // namespace
