/*
 * Drives the engine frame by frame with fixed deltas and checks its clock, phase order, levels,
 * templates, clones and handles. The engine is one shared instance, so tests that loop over cases
 * call `Reset` before each and set scales only after it, since it puts them back. Callbacks and
 * recorders append to the fixture's `log`, which is then compared in order. Queued destroys take
 * effect at the end of a step or on `FlushDestroys`, so handles are checked after one of these.
 * Registered levels and templates are removed by the test that added them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Level.h"
#include "engine/core/LevelRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/TemplateRegistry.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Trace.h"

using namespace engine;
using testing::ElementsAre;
using testing_core::CoreTest;
using testing_core::Recorder;

namespace {

using EngineTest = CoreTest;

// `0.01f` is slightly below 0.01, so a plain sum of it widened to double would end near
// 0.99999998. `EXPECT_DOUBLE_EQ` allows only a few units in the last place and would reject that.
TEST_F(EngineTest, SteppedClockAddsUpExactly) {
    for (int i = 0; i < 100; ++i) Engine::Instance().Step(0.01f);
    EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 1.0);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartupAsDouble(), 1.0);
    EXPECT_EQ(Time::frameCount(), 100);
    EXPECT_EQ(Time::renderedFrameCount(), 100);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.01f);
}

TEST_F(EngineTest, TimeScaleSlowsScaledTimeOnly) {
    struct Case {
        float scale, dt;
        double time, unscaled;
    };
    // At scale 0.5, ten steps of 0.1 give 0.5 s of scaled time but 1.0 s unscaled. At scale 0
    // scaled time stands still while the other two clocks run on.
    const Case cases[] = {{1, 0.1f, 1.0, 1.0}, {0.5f, 0.1f, 0.5, 1.0}, {0, 0.1f, 0.0, 1.0}, {2, 0.1f, 2.0, 1.0}};
    for (const auto& c : cases) {
        Engine::Instance().Reset();
        Time::SetTimeScale(c.scale);
        for (int i = 0; i < 10; ++i) Engine::Instance().Step(c.dt);
        EXPECT_NEAR(Time::timeAsDouble(), c.time, 1e-9) << c.scale;
        EXPECT_NEAR(Time::unscaledTime(), c.unscaled, 1e-6) << c.scale;
        EXPECT_NEAR(Time::realtimeSinceStartupAsDouble(), 1.0, 1e-9) << c.scale;
        EXPECT_NEAR(Time::deltaTime(), c.dt * c.scale, 1e-6) << c.scale;
        EXPECT_NEAR(Time::unscaledDeltaTime(), c.dt, 1e-6) << c.scale;
    }
}

class FixedCounter : public Behaviour {
public:
    int fixed = 0;
    float fixedDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        // Inside a fixed step `deltaTime` must read as the fixed step, not the frame's delta; the
        // test below compares the two.
        fixedDelta = Time::deltaTime();
    }
};

TEST_F(EngineTest, FixedStepsFollowScaledTime) {
    struct Case {
        float dt, fixed, scale;
        int frames, expected;
    };
    // Time left over after the fixed steps must carry into the next frame. In the first case a
    // 0.05 s frame holds 2.5 steps of 0.02, so ten frames give 25; dropping the remainder would
    // give 20. In the last, 1 s is cut to 1/3 s, which holds 16 whole steps.
    const Case cases[] = {
        {0.05f, 0.02f, 1, 10, 25}, {0.01f, 0.02f, 1, 10, 5}, {0.02f, 0.02f, 0, 10, 0},
        {0.02f, 0.02f, 2, 10, 20}, {1.0f, 0.02f, 1, 1, 16},  // a long frame is capped at 1/3 s
    };
    for (const auto& c : cases) {
        Engine::Instance().Reset();
        Time::SetFixedDeltaTime(c.fixed);
        Time::SetTimeScale(c.scale);
        // The next `Reset` destroys this behaviour, so the pointer is good only within this pass
        // of the loop.
        auto* counter = Entity::Create("e")->AddBehaviour<FixedCounter>();
        for (int i = 0; i < c.frames; ++i) Engine::Instance().Step(c.dt);
        EXPECT_EQ(counter->fixed, c.expected) << c.dt << " " << c.fixed << " x" << c.scale;
        // With no fixed step run, `fixedDelta` keeps its initial 0 and there is nothing to
        // compare.
        if (c.expected) {
            EXPECT_FLOAT_EQ(counter->fixedDelta, c.fixed);
        }
    }
}

// A negative or NaN delta adds no time, but the frame still runs and is counted. Letting NaN into
// the clock would spoil every later sum.
TEST_F(EngineTest, BadDeltasCountAsZero) {
    Engine::Instance().Step(-1.0f);
    Engine::Instance().Step(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::frameCount(), 2);
}

// Each `co_await` suspends until its phase comes round. `NextFrame` resumes after the update hooks
// and before `LateUpdate`, and `EndOfFrame` after rendering, so one step carries the routine
// through both. It keeps the raw `log` pointer, which must outlive it.
Routine NoteEachPhase(std::vector<std::string>* log) {
    co_await NextFrame{};
    log->push_back("routine:NextFrame");
    co_await EndOfFrame{};
    log->push_back("routine:EndOfFrame");
}

TEST_F(EngineTest, OneFrameRunsInTheDocumentedOrder) {
    Engine& engine = Engine::Instance();
    Entity* e = Entity::Create("e");
    auto* r = e->AddBehaviour<Recorder>(&log, "b");
    auto s_onPollEvents = engine.onPollEvents.Subscribe([&] { log.push_back("hook:onPollEvents"); });
    auto s_onBeginFrame = engine.onBeginFrame.Subscribe([&] { log.push_back("hook:onBeginFrame"); });
    auto s_onUpdate = engine.onUpdate.Subscribe([&] { log.push_back("hook:onUpdate"); });
    auto s_onLateUpdate = engine.onLateUpdate.Subscribe([&] { log.push_back("hook:onLateUpdate"); });
    auto s_onRender = engine.onRender.Subscribe([&] { log.push_back("hook:onRender"); });
    auto s_onEndOfFrame = engine.onEndOfFrame.Subscribe([&] { log.push_back("hook:onEndOfFrame"); });
    r->StartRoutine(NoteEachPhase(&log));
    // Destroying the entity during `Update` must not cut the frame short: its `LateUpdate` and
    // both routine resumes still run, and `OnDisable` and `OnDestroy` come after the last hook.
    r->onUpdate = [&] { Entity::Destroy(e); };
    // Drops whatever was recorded during set-up, so the list below holds one frame only.
    log.clear();
    Step();
    EXPECT_THAT(log, ElementsAre("hook:onPollEvents", "hook:onBeginFrame", "b:Start", "b:FixedUpdate", "b:Update",
                                 "hook:onUpdate", "routine:NextFrame", "b:LateUpdate", "hook:onLateUpdate",
                                 "hook:onRender", "routine:EndOfFrame", "hook:onEndOfFrame", "b:OnDisable",
                                 "b:OnDestroy"));
}

// `Reset` runs the normal teardown callbacks, restores clock and scale, and still leaves an active
// level to create entities in.
TEST_F(EngineTest, ResetLeavesACleanWorld) {
    Entity* e = Entity::Create("e");
    e->AddBehaviour<Recorder>(&log, "a");
    Handle<Entity> h(e);
    Time::SetTimeScale(0.5f);
    Step(3);
    int resets = 0;
    auto subscription = Engine::Instance().onReset.Subscribe([&] { ++resets; });
    log.clear();
    Engine::Instance().Reset();
    EXPECT_THAT(log, ElementsAre("a:OnDisable", "a:OnDestroy"));
    EXPECT_FALSE(h);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Level::Active()->rootCount(), 0);
    EXPECT_EQ(Engine::Instance().liveBehaviourCount(), 0);
    EXPECT_EQ(resets, 1);
}

TEST_F(EngineTest, StepInsideAFrameIsRefused) {
    LogCapture capture;
    auto* r = Entity::Create("e")->AddBehaviour<Recorder>(&log, "a");
    // The nested call is logged and ignored. Had it run, the frame count would be 2.
    r->onUpdate = [] { Engine::Instance().Step(1.0f); };
    Step();
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_TRUE(capture.Contains("inside a frame"));
}

// ---- levels ----

TEST_F(EngineTest, LevelsLoadSinglyOrAdditively) {
    // The builders ignore their `Level&` and create entities the usual way, yet the roots must
    // land in the level being loaded. `page-root` is found in `page` even though `menu` is the
    // active level once the load returns.
    LevelRegistry::Register("menu", [](Level&) { Entity::Create("menu-root"); });
    LevelRegistry::Register("page", [](Level&) { Entity::Create("page-root"); });
    Entity* keeper = Entity::Create("keeper");
    Entity::DontDestroyOnLoad(keeper);
    Handle<Entity> old(Entity::Create("old"));

    Level* menu = Level::Load("menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Level::Active(), menu);
    EXPECT_EQ(menu->GetRoot(0)->name, "menu-root");
    // Carries out destroys still queued by the load, so `old` can be checked without stepping a
    // frame.
    Engine::Instance().FlushDestroys();
    EXPECT_FALSE(old);
    EXPECT_NE(Entity::Find("keeper"), nullptr);

    Level* page = Level::Load("page", Level::Mode::Additive);
    EXPECT_EQ(Level::Active(), menu);
    EXPECT_EQ(page->GetRoot(0)->name, "page-root");
    Handle<Entity> pageRoot(page->GetRoot(0));
    EXPECT_TRUE(Level::Unload(page));
    Step();
    EXPECT_FALSE(pageRoot);
    EXPECT_EQ(Level::Find("page"), nullptr);
    EXPECT_NE(Entity::Find("menu-root"), nullptr);

    LogCapture capture;
    // A failed load returns null and leaves the current level in place; `menu` is still used
    // below.
    EXPECT_EQ(Level::Load("nowhere"), nullptr);
    EXPECT_TRUE(capture.Contains("Level not found: nowhere"));
    EXPECT_FALSE(Level::Unload(menu));  // the only one left
    LevelRegistry::Remove("menu");
    LevelRegistry::Remove("page");
}

// ---- templates and clones ----

class Counter : public Behaviour {
public:
    int value = 0;
    Counter* peer = nullptr;
    int awakes = 0;
    // Recording the child count here shows how much of the tree existed when `Awake` ran; -1 means
    // it has not run.
    void Awake() override { awakes = 1; seenChild = entity()->childCount(); }
    int seenChild = -1;
    // The copy constructor brings over `peer` as well, still pointing into the original tree until
    // `RemapReferences` runs. `awakes` is zeroed so that a 1 in the copy proves its own `Awake`
    // was called.
    std::unique_ptr<Behaviour> Clone() const override {
        auto c = std::make_unique<Counter>(*this);
        c->awakes = 0;
        return c;
    }
    void RemapReferences(const CloneMap& map) override { peer = map.Map(peer); }
};

// It does not override `Clone`, so cloning an entity leaves it out of the copy.
class NotClonable : public Behaviour {};

TEST_F(EngineTest, CloneCopiesTheTreeAndClonableBehaviours) {
    Entity* original = Entity::Create("thing");
    original->tag = "Player";
    original->layer = 5;
    Entity* child = Entity::Create("child", original);
    child->SetActive(false);
    auto* top = original->AddBehaviour<Counter>();
    auto* below = child->AddBehaviour<Counter>();
    original->AddBehaviour<NotClonable>();
    top->value = 7;
    // The two point at each other, so whichever is copied first has a peer with no copy yet.
    // Remapping can only work once the whole tree has been copied.
    top->peer = below;
    below->peer = top;

    CloneMap map;
    Entity* parent = Entity::Create("parent");
    Entity* copy = Entity::Clone(original, parent, &map);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_EQ(copy->name, "thing");
    EXPECT_EQ(copy->tag, "Player");
    EXPECT_EQ(copy->layer, 5);
    EXPECT_EQ(copy->GetBehaviour<NotClonable>(), nullptr);
    auto* copyTop = copy->GetBehaviour<Counter>();
    ASSERT_NE(copyTop, nullptr);
    EXPECT_EQ(copyTop->value, 7);
    // The ID must be new although the behaviour was copy-constructed from one that already had an
    // ID.
    EXPECT_NE(copyTop->GetInstanceID(), top->GetInstanceID());
    // Awake saw the whole copied tree.
    EXPECT_EQ(copyTop->awakes, 1);
    EXPECT_EQ(copyTop->seenChild, 1);
    Entity* copyChild = copy->FindChild("child");
    ASSERT_NE(copyChild, nullptr);
    EXPECT_FALSE(copyChild->activeSelf());
    auto* copyBelow = copyChild->GetBehaviour<Counter>();
    EXPECT_EQ(copyTop->peer, copyBelow);
    EXPECT_EQ(copyBelow->peer, copyTop);
    EXPECT_EQ(copyBelow->awakes, 0);  // inactive: not awake yet
    EXPECT_EQ(map.Find(original), copy);
}

TEST_F(EngineTest, InstantiateBuildsNamedTemplates) {
    // The builder runs anew for each `Instantiate`, so `a` and `b` are separate entities. It must
    // pass `parent` on to `Create`, or the caller's parent would be lost.
    TemplateRegistry::Register("ViziVuzuza/Test/Box", [](Entity* parent) {
        Entity* e = Entity::Create("Box", parent);
        e->AddBehaviour<Counter>()->value = 3;
        return e;
    });
    Entity* parent = Entity::Create("p");
    Entity* a = Entity::Instantiate("ViziVuzuza/Test/Box", parent);
    Entity* b = Entity::Instantiate("ViziVuzuza/Test/Box");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->parent(), parent);
    EXPECT_EQ(a->GetBehaviour<Counter>()->value, 3);
    LogCapture capture;
    // An unregistered name gives null and a log line with the name as it was passed.
    EXPECT_EQ(Entity::Instantiate("../etc/passwd"), nullptr);
    EXPECT_TRUE(capture.Contains("Template not found: ../etc/passwd"));
    TemplateRegistry::Remove("ViziVuzuza/Test/Box");
}

TEST_F(EngineTest, HandlesReportDestroyedTargets) {
    Entity* e = Entity::Create("e");
    auto* c = e->AddBehaviour<Counter>();
    Handle<Entity> he(e);
    Handle<Counter> hc(c);
    Handle<Transform> ht(&e->transform());
    Handle<Counter> empty;
    EXPECT_EQ(he.get(), e);
    EXPECT_EQ(hc.get(), c);
    EXPECT_FALSE(empty);
    // Immediate destruction empties the behaviour's handle at once and leaves its entity alive.
    // The raw `c` dangles from here on.
    Behaviour::DestroyImmediate(c);
    EXPECT_FALSE(hc);
    EXPECT_TRUE(he);
    Entity::DestroyImmediate(e);
    EXPECT_FALSE(he);
    // The transform goes with its entity, so a handle to it empties too.
    EXPECT_FALSE(ht);
    // A handle whose target is gone compares equal to one that was never set.
    EXPECT_TRUE(he == Handle<Entity>());
}

}  // namespace
