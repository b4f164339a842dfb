/*
 * Exercises events, the thread pool, seeded random numbers and guids through their public calls.
 * Event handlers record what happened in locals they capture by reference, so a firing can be
 * checked as soon as it returns. Pool jobs run on worker threads and therefore report through
 * atomics. Random keeps one generator state behind static calls, so its tests seed it before
 * drawing, and Engine is likewise a shared instance that is reset around its use.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Guid.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/ThreadPool.h"
#include "tests/engine/core/Trace.h"

using namespace engine;
using testing::ElementsAre;

namespace {

// ---- Event ----

TEST(EventTest, ChangesWhileFiringFollowTheSnapshotRules) {
    // Trace: event(1) runs the first handler, which removes the second before its turn and adds a
    // new one that has to wait. event(2) runs the first again, then the handler added during
    // event(1); the one added during event(2) waits in its turn.
    Event<int> event;
    std::vector<std::string> calls;
    // Captured by reference because the token exists only once the later Add has returned; the
    // handler reads it when it fires, not when it is registered.
    int second = 0;
    event.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Remove(second);  // removed before it is reached: not called
        event.Add([&](int w) { calls.push_back("added " + std::to_string(w)); });
    });
    second = event.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
    event(1);
    EXPECT_THAT(calls, ElementsAre("first 1"));
    calls.clear();
    event(2);
    EXPECT_THAT(calls, ElementsAre("first 2", "added 2"));
}

TEST(EventTest, HandlerMayRemoveItselfAndTokensAreDistinct) {
    Event<> event;
    int calls = 0, token = 0;
    // The handler reads token by reference, and by the first firing the assignment has finished,
    // so it removes its own registration.
    token = event.Add([&] {
        ++calls;
        EXPECT_TRUE(event.Remove(token));
    });
    // Added while the first handler is still registered, so the two tokens are compared while both
    // are live.
    int other = event.Add([] {});
    EXPECT_NE(token, other);
    event();
    event();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(event.Remove(token));
    EXPECT_FALSE(event.Remove(12345));
}

TEST(EventTest, SubscriptionEndsWithItsScopeAndOutlivesTheEventSafely) {
    Event<> event;
    int calls = 0;
    {
        // The subscription object owns the registration: leaving this block ends it, so the firing
        // after the block leaves calls at 1.
        auto sub = event.Subscribe([&] { ++calls; });
        event();
    }
    event();
    EXPECT_EQ(calls, 1);
    // Declared outside the inner block so that it is still alive when shortLived has been
    // destroyed.
    EventSubscription late;
    {
        Event<> shortLived;
        late = shortLived.Subscribe([] {});
    }
    late.Reset();  // the event is gone; nothing to do
}

// ---- ThreadPool ----

TEST(ThreadPoolTest, JobsPublishThroughAtomicsThatTheMainThreadPolls) {
    // The engine instance outlives a single test, so it is reset here and again at the end to keep
    // state from leaking between tests.
    Engine::Instance().Reset();
    ThreadPool pool(2);
    std::atomic<int> progress{0};
    std::atomic<bool> done{false};
    pool.Post([&] {
        for (int i = 0; i < 100; ++i) progress.fetch_add(1);
        // Stored after the last increment. Both use the default sequentially consistent order, so
        // a thread that reads done as true also sees progress at 100.
        done = true;
    });
    int frames = 0;
    while (!done.load() && frames < 100000) {
        Engine::Instance().Step(0.01f);
        ++frames;
    }
    EXPECT_TRUE(done.load());
    EXPECT_EQ(progress.load(), 100);
    Engine::Instance().Reset();
}

TEST(ThreadPoolTest, ThrowingJobIsLoggedAndOthersStillRun) {
    LogCapture capture;
    // Declared outside the pool's block: jobs hold a reference to it, and the pool is gone before
    // it is.
    std::atomic<int> ran{0};
    {
        ThreadPool pool(2);
        pool.Post([] { throw std::runtime_error("unzip exploded"); });
        for (int i = 0; i < 20; ++i) pool.Post([&] { ran.fetch_add(1); });
        // Waits for all 21 jobs, the throwing one included. A worker lost to the exception or a
        // job dropped after it would show in the count of 20.
        pool.WaitIdle();
        EXPECT_EQ(pool.pending(), 0u);
    }
    EXPECT_EQ(ran.load(), 20);
    EXPECT_TRUE(capture.Contains("unzip exploded"));
}

TEST(ThreadPoolTest, DestructionFinishesQueuedJobs) {
    std::atomic<int> ran{0};
    {
        // One worker and 50 jobs with no WaitIdle: whatever is still queued at the closing brace
        // has to be run by the destructor, or the count falls short.
        ThreadPool pool(1);
        for (int i = 0; i < 50; ++i) pool.Post([&] { ran.fetch_add(1); });
    }
    EXPECT_EQ(ran.load(), 50);
}

// ---- Random ----

TEST(RandomTest, SameSeedSameSequence) {
    Random::InitState(42);
    std::vector<int> a;
    for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 1000));
    // Seeding again rewinds the shared generator, so the second run of 20 draws starts from the
    // same state as the first.
    Random::InitState(42);
    std::vector<int> b;
    for (int i = 0; i < 20; ++i) b.push_back(Random::Range(0, 1000));
    EXPECT_EQ(a, b);
    Random::InitState(43);
    std::vector<int> c;
    for (int i = 0; i < 20; ++i) c.push_back(Random::Range(0, 1000));
    EXPECT_NE(a, c);
}

TEST(RandomTest, RangesHonourTheirEnds) {
    Random::InitState(7);
    struct Case {
        int min, max;
    };
    // The upper end is excluded: {-3, 3} yields the six values -3 to 2, and {5, 6} yields only 5.
    const Case cases[] = {{0, 2}, {-3, 3}, {5, 6}, {-10, -7}, {0, 10}};
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // As the asserts above keep draws in range, a set of max - min distinct values means that
        // every one came up. With at most ten values and 2000 draws a miss is very improbable, and
        // the fixed seed makes the outcome repeatable.
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 2000; ++i) {
        float f = Random::Range(-1.0f, 3.0f);
        ASSERT_GE(f, -1.0f);
        // The float overload may return its upper end, unlike the int one, hence LE here and LT
        // above.
        ASSERT_LE(f, 3.0f);
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // The small slack absorbs float rounding in computing the length.
        ASSERT_LE(Random::insideUnitCircle().Magnitude(), 1.0f + 1e-6f);
        ASSERT_NEAR(Random::onUnitSphere().Magnitude(), 1.0f, 1e-5f);
    }
    // Full span of int does not overflow.
    int wide = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // The span between these ends is 4294967295, more than an int can hold, so the width can't be
    // computed in plain int arithmetic.
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

// ---- Guid ----

TEST(GuidTest, NewGuidsAreVersion4TextAndUnique) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string s = Guid::NewGuid();
        // An assert, because the fixed indexes below rely on the length.
        ASSERT_EQ(s.size(), 36u);
        EXPECT_EQ(s[8], '-');
        EXPECT_EQ(s[13], '-');
        EXPECT_EQ(s[18], '-');
        EXPECT_EQ(s[23], '-');
        EXPECT_EQ(s[14], '4');
        // The variant digit has its top two bits set to 10, which leaves only 8, 9, a and b.
        EXPECT_NE(std::string("89ab").find(s[19]), std::string::npos) << s;
        EXPECT_EQ(s.find_first_not_of("0123456789abcdef-"), std::string::npos) << s;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(GuidTest, ParseRoundTripsAndRejectsMalformedText) {
    Guid g = Guid::NewGuid();
    EXPECT_EQ(Guid::Parse(g.ToString()), g);
    // Upper-case digits are accepted on input, while ToString writes lower case.
    EXPECT_EQ(Guid::Parse("6FA459EA-EE8A-3CA4-894E-DB77E160355E")->ToString(), "6fa459ea-ee8a-3ca4-894e-db77e160355e");
    // Besides the empty text, these are one character short, one too long, a letter in place of
    // the first dash, and a last character that is not a hex digit.
    for (const char* bad : {"", "6fa459ea-ee8a-3ca4-894e-db77e160355", "6fa459ea-ee8a-3ca4-894e-db77e160355ez",
                            "6fa459eaxee8a-3ca4-894e-db77e160355e", "6fa459ea-ee8a-3ca4-894e-db77e160355g"}) {
        EXPECT_EQ(Guid::Parse(bad), std::nullopt) << bad;
    }
    EXPECT_TRUE(Guid::Empty().IsEmpty());
    EXPECT_EQ(Guid::Empty().ToString(), "00000000-0000-0000-0000-000000000000");
}

}  // namespace
