/*
 * Drives the engine one frame at a time and compares the callbacks that behaviours log with an
 * exact expected order. Recorder behaviours append to the fixture's log, Step runs whole frames,
 * and most tests clear the log between phases so that an expectation covers one phase. Together
 * the tests pin when enabling, destroying, reparenting, pausing and throwing take effect within a
 * frame. The last tests leave frame order aside and check lookup by type, name and path, and
 * instance ids.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Handle.h"
#include "engine/core/Level.h"
#include "engine/core/Log.h"
#include <set>
#include "tests/engine/core/Trace.h"

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_core::CoreTest;
using testing_core::Recorder;

namespace {

using LifecycleTest = CoreTest;

TEST_F(LifecycleTest, AwakeAndOnEnableAtOnceStartBeforeTheFirstUpdate) {
    Entity* e = Entity::Create("e");
    // AddBehaviour on an active entity runs Awake and OnEnable inside the call, so both are logged
    // before any frame. Start is held back until the next Step.
    e->AddBehaviour<Recorder>(&log, "a");
    EXPECT_THAT(log, ElementsAre("a:Awake", "a:OnEnable"));
    log.clear();
    Step();
    EXPECT_THAT(log, ElementsAre("a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"));
    log.clear();
    Step();
    EXPECT_THAT(log, ElementsAre("a:FixedUpdate", "a:Update", "a:LateUpdate"));
}

TEST_F(LifecycleTest, EveryStartOfAFrameRunsBeforeAnyUpdate) {
    Entity* e = Entity::Create("e");
    e->AddBehaviour<Recorder>(&log, "a");
    e->AddBehaviour<Recorder>(&log, "b");
    log.clear();
    Step();
    // The interleaving is the point: Start is a pass of its own over the waiting behaviours.
    // Running Start and Update per behaviour would give a:Start, a:Update, b:Start, b:Update.
    EXPECT_THAT(Only({"Start", "Update"}), ElementsAre("a:Start", "b:Start", "a:Update", "b:Update"));
}

TEST_F(LifecycleTest, BehaviourOnAnInactiveEntityWaitsForActivation) {
    Entity* e = Entity::Create("e");
    e->SetActive(false);
    e->AddBehaviour<Recorder>(&log, "a");
    // A whole frame goes by without even an Awake, because activation of the entity, not
    // attachment, is what triggers it here.
    Step();
    EXPECT_THAT(log, IsEmpty());
    e->SetActive(true);
    EXPECT_THAT(log, ElementsAre("a:Awake", "a:OnEnable"));
    log.clear();
    Step();
    EXPECT_THAT(Only({"Start", "Update"}), ElementsAre("a:Start", "a:Update"));
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButNeitherEnablesNorStarts) {
    Entity* e = Entity::Create("e");
    auto* a = e->AddBehaviour<Recorder>(&log, "a");
    // The entity is active, so Awake and OnEnable have already run inside AddBehaviour, and this
    // call adds OnDisable. Start had no frame to run in and stays owed, which is why it turns up
    // after the later enable.
    a->SetEnabled(false);
    Step();
    EXPECT_THAT(log, ElementsAre("a:Awake", "a:OnEnable", "a:OnDisable"));
    log.clear();
    a->SetEnabled(true);
    // Setting the same state again does nothing; the expectation holds a single OnEnable.
    a->SetEnabled(true);
    Step();
    EXPECT_THAT(Only({"OnEnable", "Start", "Update"}), ElementsAre("a:OnEnable", "a:Start", "a:Update"));
}

TEST_F(LifecycleTest, DisablingALaterBehaviourDuringUpdateSkipsItsUpdate) {
    Entity* e = Entity::Create("e");
    auto* a = e->AddBehaviour<Recorder>(&log, "a");
    auto* b = e->AddBehaviour<Recorder>(&log, "b");
    auto* c = e->AddBehaviour<Recorder>(&log, "c");
    Step();
    log.clear();
    // b was enabled after a, so its turn in this Update pass is still to come when the hook turns
    // it off. The pass has to notice that and still reach c, neither skipping nor repeating an
    // entry.
    a->onUpdate = [b] { b->SetEnabled(false); };
    Step();
    EXPECT_THAT(Only({"Update", "OnDisable"}), ElementsAre("a:Update", "b:OnDisable", "c:Update"));
    EXPECT_FALSE(b->isActiveAndEnabled());
    (void)c;
}

TEST_F(LifecycleTest, EnablingDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    Entity* e = Entity::Create("e");
    auto* a = e->AddBehaviour<Recorder>(&log, "a");
    auto* b = e->AddBehaviour<Recorder>(&log, "b");
    // Turned off before its first frame, b has not had its Start, so the enable below has to bring
    // both Start and Update.
    b->SetEnabled(false);
    Step();
    log.clear();
    a->onUpdate = [&] {
        b->SetEnabled(true);
        a->onUpdate = nullptr;
    };
    Step();
    // b gets OnEnable in the middle of a's Update but nothing more in this frame, not even
    // LateUpdate, since no hook of the frame loop may come before Start. The next frame runs
    // b:Start ahead of a:Update.
    EXPECT_THAT(Only({"Update", "LateUpdate", "OnEnable", "Start"}),
                ElementsAre("a:Update", "b:OnEnable", "a:LateUpdate"));
    log.clear();
    Step();
    EXPECT_THAT(Only({"Update", "Start"}), ElementsAre("b:Start", "a:Update", "b:Update"));
}

TEST_F(LifecycleTest, BehaviourAddedDuringUpdateStartsNextFrame) {
    Entity* e = Entity::Create("e");
    auto* a = e->AddBehaviour<Recorder>(&log, "a");
    Step();
    log.clear();
    a->onUpdate = [&] {
        e->AddBehaviour<Recorder>(&log, "new");
        // The hook clears itself as its last act; left in place it would add one more behaviour in
        // each frame.
        a->onUpdate = nullptr;
    };
    Step();
    // new:Awake follows a:Update because Awake runs inside AddBehaviour, and the Recorder logs its
    // own entry before it calls the hook.
    EXPECT_THAT(Only({"Awake", "Update", "LateUpdate", "Start"}), ElementsAre("a:Update", "new:Awake", "a:LateUpdate"));
    log.clear();
    Step();
    EXPECT_THAT(Only({"Update", "Start"}), ElementsAre("new:Start", "a:Update", "new:Update"));
}

TEST_F(LifecycleTest, DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame) {
    Entity* e1 = Entity::Create("one");
    Entity* e2 = Entity::Create("two");
    auto* a = e1->AddBehaviour<Recorder>(&log, "a");
    e2->AddBehaviour<Recorder>(&log, "b");
    // The handle can be asked whether the entity still exists, which the raw pointer e2 cannot
    // once the frame has ended.
    Handle<Entity> h2(e2);
    Step();
    log.clear();
    a->onUpdate = [&] {
        Entity::Destroy(e2);
        // Destroy only marks the entity. Inside the hook the handle still resolves, and e2 may be
        // used until the frame is over.
        EXPECT_TRUE(h2);
        EXPECT_TRUE(e2->destroyPending());
    };
    Step();
    // The doomed entity still finishes this frame; it goes after everything else.
    EXPECT_THAT(log, ElementsAre("a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update", "a:LateUpdate",
                                 "b:LateUpdate", "b:OnDisable", "b:OnDestroy"));
    EXPECT_FALSE(h2);
    log.clear();
    // The hook captured e2, which no longer exists, so it must be gone before the next Step calls
    // it.
    a->onUpdate = nullptr;
    Step();
    EXPECT_THAT(log, ElementsAre("a:FixedUpdate", "a:Update", "a:LateUpdate"));
}

TEST_F(LifecycleTest, DestroyImmediateDuringUpdateIsSafeForTheRestOfThePass) {
    Entity* e1 = Entity::Create("one");
    Entity* e2 = Entity::Create("two");
    auto* a = e1->AddBehaviour<Recorder>(&log, "a");
    e2->AddBehaviour<Recorder>(&log, "b");
    e2->AddBehaviour<Recorder>(&log, "c");
    Step();
    log.clear();
    // Here e2 and its behaviours go while the Update pass still has b and c ahead of it. Neither
    // may be updated afterwards, and the hook must not run a second time, as e2 is dangling from
    // then on.
    a->onUpdate = [&] { Entity::DestroyImmediate(e2); };
    Step();
    // Teardown runs in two rounds: OnDisable for each behaviour of the entity first, then
    // OnDestroy. A behaviour can thus still find its siblings undestroyed in OnDisable.
    EXPECT_THAT(Only({"Update", "OnDisable", "OnDestroy"}),
                ElementsAre("a:Update", "b:OnDisable", "c:OnDisable", "b:OnDestroy", "c:OnDestroy"));
}

TEST_F(LifecycleTest, SelfDestroyInUpdateEndsItsUpdates) {
    Entity* e = Entity::Create("e");
    auto* a = e->AddBehaviour<Recorder>(&log, "a");
    // Destroying the behaviour leaves its entity alive. The removal is done by the time Step
    // returns, so the test then goes through e and leaves the pointer a alone.
    a->onUpdate = [a] { Behaviour::Destroy(a); };
    Step();
    EXPECT_EQ(e->GetBehaviour<Recorder>(), nullptr);
    log.clear();
    Step();
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(LifecycleTest, DestroyingTwiceInAFrameDestroysOnce) {
    Entity* e = Entity::Create("e");
    e->AddBehaviour<Recorder>(&log, "a");
    Entity::Destroy(e);
    // The second request meets an entity that is already pending and must not queue another
    // OnDestroy.
    Entity::Destroy(e);
    Step();
    EXPECT_THAT(Only({"OnDestroy"}), ElementsAre("a:OnDestroy"));
}

TEST_F(LifecycleTest, HierarchyActivityDrivesOnEnableAndOnDisable) {
    Entity* root = Entity::Create("root");
    Entity* mid = Entity::Create("mid", root);
    Entity* leaf = Entity::Create("leaf", mid);
    root->AddBehaviour<Recorder>(&log, "root");
    mid->AddBehaviour<Recorder>(&log, "mid");
    leaf->AddBehaviour<Recorder>(&log, "leaf");
    // Drops the Awake and OnEnable entries from the setup.
    log.clear();

    // One change of active state and the callbacks it must cause at once, without a Step.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // The rows share one hierarchy and build on each other, so their order matters. Row two
    // switches mid off while root already hides it, and nothing is logged. Row three then wakes
    // root alone, and leaf, whose own flag was on throughout, waits for mid in row four.
    std::vector<Case> cases = {
        {"parent off", [&] { root->SetActive(false); }, {"root:OnDisable", "mid:OnDisable", "leaf:OnDisable"}},
        {"child off under inactive parent", [&] { mid->SetActive(false); }, {}},
        {"parent on, child still off", [&] { root->SetActive(true); }, {"root:OnEnable"}},
        {"child on", [&] { mid->SetActive(true); }, {"mid:OnEnable", "leaf:OnEnable"}},
        {"leaf off", [&] { leaf->SetActive(false); }, {"leaf:OnDisable"}},
        {"leaf off again", [&] { leaf->SetActive(false); }, {}},
        {"leaf on", [&] { leaf->SetActive(true); }, {"leaf:OnEnable"}},
    };
    for (auto& c : cases) {
        log.clear();
        c.act();
        EXPECT_EQ(log, c.expected) << c.what;
    }
    EXPECT_TRUE(leaf->activeInHierarchy());
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
    Entity* off = Entity::Create("off");
    off->SetActive(false);
    Entity* on = Entity::Create("on");
    Entity* child = Entity::Create("child", on);
    child->AddBehaviour<Recorder>(&log, "child");
    log.clear();
    // A new parent changes activity in the hierarchy only. The child's own flag stays on, which is
    // why moving it back out to the root level enables it again without a SetActive call.
    child->SetParent(off);
    EXPECT_THAT(log, ElementsAre("child:OnDisable"));
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    log.clear();
    child->SetParent(nullptr);
    EXPECT_THAT(log, ElementsAre("child:OnEnable"));
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildren) {
    Entity* root = Entity::Create("root");
    Entity* child = Entity::Create("child", root);
    Entity* grandchild = Entity::Create("grandchild", child);
    root->AddBehaviour<Recorder>(&log, "root");
    grandchild->AddBehaviour<Recorder>(&log, "gc");
    Handle<Entity> hc(child), hg(grandchild);
    // A handle to a behaviour has to go empty as well when an ancestor two levels up is destroyed.
    Handle<Recorder> hb(grandchild->GetBehaviour<Recorder>());
    log.clear();
    Entity::Destroy(root);
    Step();
    // Parents come before their descendants in each round, and the whole subtree is disabled
    // before the first OnDestroy. The middle entity has no behaviour, so only its handle shows
    // that it went.
    EXPECT_THAT(Only({"OnDisable", "OnDestroy"}), ElementsAre("root:OnDisable", "gc:OnDisable", "root:OnDestroy", "gc:OnDestroy"));
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hg);
    EXPECT_FALSE(hb);
    EXPECT_EQ(Level::Active()->rootCount(), 0);
}

TEST_F(LifecycleTest, OnDestroyOnlyForAwakenedBehaviours) {
    Entity* e = Entity::Create("e");
    e->SetActive(false);
    e->AddBehaviour<Recorder>(&log, "a");
    // The behaviour was attached to an inactive entity and its Awake never ran, so teardown owes
    // it neither OnDisable nor OnDestroy.
    Entity::DestroyImmediate(e);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(LifecycleTest, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    LogCapture capture;
    Entity* e = Entity::Create("thrower");
    auto* a = e->AddBehaviour<Recorder>(&log, "a");
    e->AddBehaviour<Recorder>(&log, "b");
    // The Recorder logs before it calls the hook, so a:Update appears although the callback
    // throws.
    a->onUpdate = [] { throw std::runtime_error("boom"); };
    Step();
    // The exception is contained per callback: b still updates, and a itself still gets LateUpdate
    // in the same frame.
    EXPECT_THAT(Only({"Update", "LateUpdate"}), ElementsAre("a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"));
    // The message names the callback, the entity and the exception's what() text.
    EXPECT_TRUE(capture.Contains("Exception in Update of 'thrower': boom"));
}

TEST_F(LifecycleTest, PauseAndQuitReachEnabledBehaviours) {
    Entity* e = Entity::Create("e");
    e->AddBehaviour<Recorder>(&log, "a");
    auto* off = e->AddBehaviour<Recorder>(&log, "off");
    off->SetEnabled(false);
    Step();
    int pauses = 0;
    auto subscription = Engine::Instance().onApplicationPause.Subscribe([&](bool) { ++pauses; });
    log.clear();
    // Only a change of state counts. Pausing twice gives one a:Pause, and the event fires twice in
    // all, once for the pause and once for the resume. The repeated Quit is dropped likewise, and
    // the disabled behaviour hears none of it.
    Engine::Instance().Pause(true);
    Engine::Instance().Pause(true);
    Engine::Instance().Pause(false);
    Engine::Instance().Quit();
    Engine::Instance().Quit();
    EXPECT_THAT(log, ElementsAre("a:Pause", "a:Resume", "a:Quit"));
    EXPECT_EQ(pauses, 2);
    EXPECT_TRUE(Engine::Instance().quitRequested());
}

// Overrides of single hooks, at any depth and with any access; Quiet overrides none.
class Mover : public Behaviour {
public:
    explicit Mover(std::vector<std::string>* log, std::string label) : log_(log), label_(std::move(label)) {}

protected:
    void Note(const char* what) { log_->push_back(label_ + ":" + what); }

private:
    // Private on purpose for the test: a virtual call ignores the access of the override, so any
    // detection of overridden hooks must cope with one it could not name from outside.
    void Update() override { Note("Update"); }
    std::vector<std::string>* log_;
    std::string label_;
};
class LateMover : public Mover {
public:
    using Mover::Mover;
    // LateMover has two hooks, this one and the Update inherited from Mover, and must be called
    // for both.
    void LateUpdate() override { Note("LateUpdate"); }
};
class FixedOnly : public Behaviour {
public:
    explicit FixedOnly(std::vector<std::string>* log) : log_(log) {}
    void FixedUpdate() override { log_->push_back("f:FixedUpdate"); }
    std::vector<std::string>* log_;
};
// Can be enabled and disabled like the others but adds no entry to any frame.
class Quiet : public Behaviour {};

TEST_F(LifecycleTest, FrameHooksReachEveryOverrideInEnableOrderAcrossDisableAndEnable) {
    Entity* e = Entity::Create("e");
    e->AddBehaviour<Recorder>(&log, "a");
    auto* quiet = e->AddBehaviour<Quiet>();
    auto* m = e->AddBehaviour<Mover>(&log, "m");
    auto* lm = e->AddBehaviour<LateMover>(&log, "lm");
    e->AddBehaviour<FixedOnly>(&log);
    log.clear();
    // Seven entries, one for each override, in the order of attachment within each hook. Recorder
    // a has all three hooks, m and lm have Update, lm also LateUpdate, and f just FixedUpdate.
    const auto frame = std::vector<std::string>{"a:FixedUpdate", "f:FixedUpdate", "a:Update", "m:Update", "lm:Update",
                                                "a:LateUpdate", "lm:LateUpdate"};
    for (int i = 0; i < 3; ++i) {
        Step();
        EXPECT_EQ(Only({"FixedUpdate", "Update", "LateUpdate"}), frame) << "frame " << i;
        log.clear();
    }
    // Off and on again: each joins the end of the lists of the hooks it has.
    m->SetEnabled(false);
    quiet->SetEnabled(false);
    lm->SetEnabled(false);
    quiet->SetEnabled(true);
    lm->SetEnabled(true);
    // lm came back before m, so Update now runs a, lm, m. The LateUpdate order is unchanged, as m
    // has no such hook.
    m->SetEnabled(true);
    Step();
    EXPECT_THAT(Only({"FixedUpdate", "Update", "LateUpdate"}),
                ElementsAre("a:FixedUpdate", "f:FixedUpdate", "a:Update", "lm:Update", "m:Update", "a:LateUpdate",
                            "lm:LateUpdate"));
    log.clear();
    // Toggling the entity takes every behaviour out and back in. The test fixes just the number of
    // calls here: two frames of seven entries make 14, so nothing is lost or registered twice.
    e->SetActive(false);
    e->SetActive(true);
    Step(2);
    EXPECT_EQ(Only({"FixedUpdate", "Update", "LateUpdate"}).size(), 2 * frame.size());
    // Live means attached, whether or not a hook exists: Recorder, Quiet, Mover, LateMover and
    // FixedOnly make five.
    EXPECT_EQ(Engine::Instance().liveBehaviourCount(), 5);
}

// ---- finding and attaching ----

class Tagged : public Behaviour {
public:
    // The default lets AddBehaviour and GetOrAddBehaviour build one without arguments.
    explicit Tagged(int v = 0) : value(v) {}
    int value;
};
class Special : public Tagged {
public:
    Special() : Tagged(99) {}
};

TEST_F(LifecycleTest, BehavioursKeepAttachmentOrderAndMatchSubclasses) {
    Entity* e = Entity::Create("e");
    auto* first = e->AddBehaviour<Tagged>(1);
    e->AddBehaviour<Recorder>(&log, "r");
    auto* special = e->AddBehaviour<Special>();
    // Special would match as well, since lookup accepts subclasses; first wins because it was
    // attached earlier.
    EXPECT_EQ(e->GetBehaviour<Tagged>(), first);
    EXPECT_EQ(e->GetBehaviour<Special>(), special);
    EXPECT_THAT(e->GetBehaviours<Tagged>(), ElementsAre(first, special));
    // An existing match is returned and nothing is added.
    EXPECT_EQ(e->GetOrAddBehaviour<Tagged>(), first);
}

TEST_F(LifecycleTest, SearchUpAndDownTheHierarchy) {
    Entity* root = Entity::Create("root");
    Entity* a = Entity::Create("a", root);
    Entity* b = Entity::Create("b", root);
    Entity* deep = Entity::Create("deep", a);
    // The tree is root with children a and b, and deep below a. Entity a carries no Tagged, so
    // searches from it have to move on.
    auto* atRoot = root->AddBehaviour<Tagged>(1);
    auto* atB = b->AddBehaviour<Tagged>(2);
    auto* atDeep = deep->AddBehaviour<Tagged>(3);

    // Both searches begin at the entity itself: deep finds its own, while a has none and climbs to
    // root.
    EXPECT_EQ(deep->GetBehaviourInParent<Tagged>(), atDeep);
    EXPECT_EQ(a->GetBehaviourInParent<Tagged>(), atRoot);
    EXPECT_EQ(root->GetBehaviourInChildren<Tagged>(), atRoot);
    EXPECT_EQ(a->GetBehaviourInChildren<Tagged>(), atDeep);
    // The order is depth first, so atDeep comes before atB although it sits one level lower.
    EXPECT_THAT(root->GetBehavioursInChildren<Tagged>(), ElementsAre(atRoot, atDeep, atB));

    // This hides deep too, through its parent. By default the searches skip inactive entities, so
    // looking up from deep now passes over its own behaviour and ends at root; passing true brings
    // it back.
    a->SetActive(false);
    EXPECT_THAT(root->GetBehavioursInChildren<Tagged>(), ElementsAre(atRoot, atB));
    EXPECT_THAT(root->GetBehavioursInChildren<Tagged>(true), ElementsAre(atRoot, atDeep, atB));
    EXPECT_EQ(deep->GetBehaviourInParent<Tagged>(), atRoot);
    EXPECT_EQ(deep->GetBehaviourInParent<Tagged>(true), atDeep);

    // FindChild looks at direct children and goes deeper only along a slash path, whereas
    // FindDescendant searches any depth. Both still find inactive entities, as a and deep are at
    // this point.
    EXPECT_EQ(root->FindChild("a"), a);
    EXPECT_EQ(root->FindChild("deep"), nullptr);
    EXPECT_EQ(root->FindChild("a/deep"), deep);
    EXPECT_EQ(root->FindDescendant("deep"), deep);
    EXPECT_EQ(Entity::Find("b"), b);
    EXPECT_EQ(Entity::Find("deep"), nullptr);  // inactive
}

TEST_F(LifecycleTest, InstanceIdsAreUnique) {
    Entity* a = Entity::Create("a");
    Entity* b = Entity::Create("b");
    auto* t = a->AddBehaviour<Tagged>();
    // A set drops duplicates, so five distinct ids prove that entities, behaviours and transforms
    // share one number space without a clash.
    std::set<int32_t> ids = {a->GetInstanceID(), b->GetInstanceID(), t->GetInstanceID(),
                             a->transform().GetInstanceID(), b->transform().GetInstanceID()};
    EXPECT_EQ(ids.size(), 5u);
}

}  // namespace
