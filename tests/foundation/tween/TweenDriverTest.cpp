/*
 * Steps tweens through the engine's frame loop and checks the driver that carries them.
 * EngineFrames advances the engine singleton, which makes the driver step the tweens started in
 * the test body, and their callbacks write to local lists or to the fixture's trace. The driver
 * comes into being with the first Start and goes with an engine reset, so the tests look at the
 * instance before and after those points.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/core/Level.h"
#include "engine/core/LevelRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/foundation/tween/TweenTestSupport.h"

namespace {

// Tweens stepped by the engine's own frame loop on its stepped clock.
class Driver : public TweenTest {
protected:
    static void EngineFrames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine::Engine::Instance().Step(dt);
    }
};

TEST_F(Driver, TheFirstStartMakesADriverThatStepsOnceAFrame) {
    EXPECT_EQ(Tween::instance(), nullptr);
    std::vector<float> values;
    Tween::Value(1)->OnUpdate([&](float v) { values.push_back(v); })->Start();
    ASSERT_NE(Tween::instance(), nullptr);
    EXPECT_TRUE(Tween::initialized());
    engine::Entity* holder = engine::Entity::Find("Tween");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetBehaviour<TweenDriver>(), Tween::instance());
    EngineFrames(5);
    // Start reports 0 and the first frame reports 0 again, as time counts from there. The four
    // frames that follow add a quarter each, so five frames give six values.
    EXPECT_EQ(values, (std::vector<float>{0, 0, 0.25f, 0.5f, 0.75f, 1}));
}

TEST_F(Driver, ANodeThatHappensToBeCalledTweenDoesNotCarryTheDriver) {
    engine::Entity* node = engine::Entity::Create("Tween");
    float last = -1;
    Tween::Value(1)->OnUpdate([&](float v) { last = v; })->Start();
    ASSERT_NE(Tween::instance(), nullptr);
    // The driver sits on an entity of its own, so destroying the namesake below leaves the tween
    // running.
    EXPECT_NE(Tween::instance()->entity(), node);
    engine::Object::Destroy(node);
    EngineFrames(3);
    EXPECT_FLOAT_EQ(last, 0.5f);
}

TEST_F(Driver, ScaledTweensFollowTheTimeScaleAndRealTimeOnesDoNot) {
    std::vector<float> scaled, real;
    Tween::Value(1)->OnUpdate([&](float v) { scaled.push_back(v); })->Start();
    Tween::Value(1)->RealTime()->OnUpdate([&](float v) { real.push_back(v); })->Start();
    // Set after both starts, so the scale has to be read as frames are stepped. After the repeated
    // 0, two frames remain: the scaled tween gains 2 * 0.025 = 0.05 and the real-time one 2 * 0.05
    // = 0.1.
    engine::Time::SetTimeScale(0.5f);
    EngineFrames(3, 0.05f);
    EXPECT_EQ(scaled.size(), 4u);
    EXPECT_NEAR(scaled.back(), 0.05f, 1e-5f);
    EXPECT_NEAR(real.back(), 0.1f, 1e-5f);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(Driver, TheDriverOutlivesLevelLoads) {
    engine::LevelRegistry::Register("tween-test-page", [](engine::Level&) { engine::Entity::Create("page root"); });
    float last = -1;
    Tween::Value(1)->OnUpdate([&](float v) { last = v; })->Start();
    EngineFrames(1);
    engine::Level::Load("tween-test-page");
    // The frames on both sides of the load count as three in a row: 0, 0.25, 0.5. A tween
    // restarted by the load would have reached 0.25.
    EngineFrames(2);
    EXPECT_NE(Tween::instance(), nullptr);
    EXPECT_FLOAT_EQ(last, 0.5f);
    engine::LevelRegistry::Remove("tween-test-page");
}

TEST_F(Driver, AnEngineResetDropsEveryTweenWithoutCallingBack) {
    auto tween = WatchedValue(1, 0, trace)->Start();
    EngineFrames(1);
    trace.Take();
    engine::Engine::Instance().Reset();
    EXPECT_EQ(trace.Take(), "");
    EXPECT_FALSE(tween->registered());
    EXPECT_EQ(Tween::instance(), nullptr);
    tween->Start();
    EXPECT_NE(Tween::instance(), nullptr) << "a fresh driver for the fresh world";
    EngineFrames(1);
    EXPECT_EQ(trace.Take(), "v=0, start, v=0, update");
}

// A component that animates itself, as page components do. Its callbacks reach it through a
// handle, so they stay safe when it is destroyed while its tween runs on.
struct Bouncer : engine::Behaviour {
    explicit Bouncer(std::vector<std::string>* events) : events(events) {}
    std::vector<std::string>* events;
    int moves = 0;
    void Awake() override {
        engine::Handle<Bouncer> self(this);
        // Copied out of the component, because the completion callback may run when the Bouncer
        // and its events member are gone.
        std::vector<std::string>* log = events;
        Tween::Move(this, 1)
            ->ToY(2)
            ->OnUpdate([self] {
                if (self) ++self->moves;
            })
            ->OnComplete([log, self] { log->push_back(self ? "complete" : "complete, bouncer gone"); })
            ->OnFinal([log] { log->push_back("final"); })
            ->Start();
    }
};

TEST_F(Driver, ATargetDestroyedAtTheEndOfAFrameIsLoggedOnceAndItsTweenStillCompletes) {
    engine::LogCapture log;
    std::vector<std::string> events;
    engine::Entity* node = engine::Entity::Create("node");
    engine::Handle<Bouncer> bouncer(node->AddBehaviour<Bouncer>(&events));
    EngineFrames(1);
    EXPECT_EQ(bouncer->moves, 1);
    engine::Object::Destroy(node);  // goes at the end of the next frame
    // The tween steps in this frame before the node goes, so the missing target is first met, and
    // logged, in the frame after.
    EngineFrames(1);
    EXPECT_FALSE(bouncer);
    EXPECT_EQ(log.Count("target is null on TweenMove"), 0);
    EngineFrames(5);
    EXPECT_EQ(events, (std::vector<std::string>{"complete, bouncer gone", "final"}));
    EXPECT_EQ(log.Count("target is null on TweenMove"), 1) << "once, not every frame";
}

}  // namespace
