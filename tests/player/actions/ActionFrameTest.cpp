/*
 * Exercises the rules by which actions call each other: an exit point such as Start fires the
 * relations recorded for it, and each calls an entry point on its target, which may set off
 * further actions before the next relation runs. Tracing actions write entries ("B>In") and
 * operations ("B:Start") to one shared trace, and the tests compare its text or its length.
 * Firings also share a per-frame count that ends cycles, so tests of that guard first step the
 * engine to a new frame. The last tests build their actions from records through the factory
 * instead.
 */
#include <string>
#include <vector>

#include "player/actions/CustomCompleteAction.h"
#include "player/actions/GroupAction.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using namespace PlayerTest;
using ViziVuzuza::Node;
using ViziVuzuza::Project;
using ViziVuzuza::Scene;
using ViziVuzuza::Actions::BaseAction;
using ViziVuzuza::Actions::CustomCompleteAction;

// Two scenes; scene 100 has nodes 1 and 2, scene 200 has node 3. Traced actions join scene 100.
class ActionFrame : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        project = Open(Book({SceneRec(100, "scene2d", {{"nodes", L({T({{"id", 1}}), T({{"id", 2}})})}}),
                             SceneRec(200, "scene2d", {{"nodes", L({T({{"id", 3}})})}})}));
        ASSERT_TRUE(project);
        scene = project->scenes[0];
    }
    TraceAction* Add(int id, const std::string& name, std::initializer_list<Value> relations = {}) {
        Value record = relations.size() ? T({{"relations", L(relations)}}) : T({});
        return AddAction(scene, id, name, record);
    }
    static Value Rel(int target, const char* out, const char* in) { return Relation(target, out, in); }

    Project* project = nullptr;
    Scene* scene = nullptr;
};

TEST_F(ActionFrame, RelationsFireInRecordOrderDepthFirst) {
    TraceAction* a = Add(1, "A", {Rel(2, "Start", "On"), Rel(3, "Start", "In"), Rel(4, "Complete", "In")});
    Add(2, "B", {Rel(4, "Start", "In")});
    Add(3, "C");
    Add(4, "D");
    // B's own Start relation reaches D before A's second relation reaches C. D is a target of A as
    // well, but only through Complete, so it is not called a second time here.
    a->Start();
    EXPECT_EQ(trace.Take(), "A:Start, B>On, B:Start, D>In, C>In")
        << "the second relation runs only after everything the first set off";
    a->Complete();
    EXPECT_EQ(trace.Take(), "A:StopPlaying, D>In");
}

TEST_F(ActionFrame, EntryPointNamesMapToOperations) {
    struct Case {
        const char* in;
        const char* reached;
    };
    // The names are matched exactly: "Start" and "On" start the action, "Stop" and "Off" stop it.
    // The others, including lower-case "start" and the exit point name "Complete", reach the entry
    // and do nothing more, so B's relations to C stay silent.
    const std::vector<Case> cases = {
        {"Start", "B>Start, B:Start, C>In"},
        {"On", "B>On, B:Start, C>In"},
        {"Stop", "B>Stop, B:StopPlaying, C>In"},
        {"Off", "B>Off, B:StopPlaying, C>In"},
        {"In", "B>In"},
        {"start", "B>start"},
        {"Complete", "B>Complete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Each case uses ids 1 to 3 again, so the engine is reset and the book opened anew. SetUp
        // is called by hand, as the test framework runs it only once per test.
        engine::Engine::Instance().Reset();
        SetUp();
        TraceAction* a = Add(1, "A", {Rel(2, "Start", c.in)});
        Add(2, "B", {Rel(3, "Start", "In"), Rel(3, "Stop", "In")});
        Add(3, "C");
        // Firing the exit point directly skips A's own Start, so "A:Start" is not in the expected
        // traces.
        a->InvokeRelations("Start");
        EXPECT_EQ(trace.Take(), c.reached);
    }
}

TEST_F(ActionFrame, RelationsWithoutATargetActionOrExitPointAreSkipped) {
    Value missingOut = T({{"action", 2}, {"in", "In"}});
    // The log numbers the entries from 0: entry 4 is the bare 5, and entry 5 has a word where the
    // action id belongs. The valid relation comes last, so "B>In" also shows that the bad entries
    // before it do not end the loop.
    TraceAction* a = AddAction(scene, 10, "A",
                               T({{"relations", L({Rel(1, "Start", "In"), Rel(100, "Start", "In"), Rel(77, "Start", "In"),
                                                   missingOut, Value(5), T({{"action", "two"}, {"out", "Start"}}),
                                                   Rel(2, "Start", "In")})}}));
    Add(2, "B");
    a->InvokeRelations("Start");
    EXPECT_EQ(trace.Take(), "B>In") << "a node, a scene, nothing, no exit point, and malformed entries fire nothing";
    EXPECT_TRUE(log.Contains("Relation 4 of action 10 skipped"));
    EXPECT_TRUE(log.Contains("Relation 5 of action 10 skipped"));
    EXPECT_FALSE(a->HasRelation("Stop"));
    EXPECT_TRUE(a->HasRelation("Start"));
    EXPECT_FALSE(Add(3, "C")->HasRelation("Start")) << "an action without relations";
}

TEST_F(ActionFrame, StopAndCompleteStopPlayingBeforeTheirRelationsFire) {
    TraceAction* a = Add(1, "A", {Rel(1, "Stop", "In"), Rel(1, "Complete", "In")});
    a->Stop();
    a->Complete();
    EXPECT_EQ(trace.Take(), "A:StopPlaying, A>In, A:StopPlaying, A>In");
}

TEST_F(ActionFrame, CallingActionIsSetOnlyWhileARelationRuns) {
    TraceAction* a = Add(1, "A", {Rel(2, "Start", "In")});
    TraceAction* b = Add(2, "B");
    BaseAction* seen = nullptr;
    // The caller is noted from inside B's entry, because the field is cleared again by the time
    // Start returns.
    b->onEntry = [&](std::string_view) { seen = b->callingAction; };
    a->Start();
    EXPECT_EQ(seen, a);
    EXPECT_EQ(b->callingAction, nullptr);
}

// The guard counts per rendered frame, across every action and scene.
TEST_F(ActionFrame, MoreThanAThousandFiringsInOneFrameStopWithAnError) {
    const int limit = BaseAction::MAX_RECURSION_COUNT;
    std::vector<Value> fanOut;
    // One relation more than the limit. If the "Unknown" ones were not counted, the guard would
    // not trip and all limit + 1 entries would be traced.
    for (int i = 0; i < limit + 1; ++i) fanOut.push_back(Rel(2, "Start", i % 2 ? "In" : "Unknown"));
    auto list = std::make_shared<ArrayList>(fanOut);
    TraceAction* a = AddAction(scene, 1, "A", T({{"relations", Value(list)}}));
    Add(2, "B");

    engine::Engine::Instance().Step(0.02f);
    a->InvokeRelations("Start");
    EXPECT_EQ(static_cast<int>(trace.Size()), limit) << "an unknown entry point still counts";
    EXPECT_EQ(log.Count("Actions cycling detected"), 1);
    trace.Take();
    a->InvokeRelations("Start");
    EXPECT_EQ(trace.Take(), "") << "every further firing in the same frame is refused";

    engine::Engine::Instance().Step(0.02f);
    a->InvokeRelations("Start");
    EXPECT_EQ(static_cast<int>(trace.Size()), limit) << "the next rendered frame starts from 1 again";
}

TEST_F(ActionFrame, CyclesEndAtTheGuardWhetherRelationsOrDirectStepsCloseThem) {
    const int limit = BaseAction::MAX_RECURSION_COUNT;
    struct Case {
        const char* name;
        bool byStep;
        int entries;  // traced calls until the guard ends the cycle
    };
    // InvokeMethod itself is not a counted firing and accounts for two entries, "A>On" and
    // "A:Start". Each allowed relation then adds the same two, but each allowed step adds only
    // "A>In", since "In" starts nothing. With a limit of 1000 that would make 2002 and 1002
    // entries.
    for (const Case& c : std::vector<Case>{{"a relation back to itself", false, 2 + 2 * limit},
                                           {"a step back to itself", true, 2 + limit}}) {
        SCOPED_TRACE(c.name);
        // The new frame and the cleared log give each case a fresh count; otherwise the second
        // would meet a guard that has already tripped.
        engine::Engine::Instance().Step(0.02f);
        log.Clear();
        TraceAction* a = c.byStep ? Add(50, "A") : Add(50, "A", {Rel(50, "Start", "On")});
        if (c.byStep)
            a->onEntry = [a](std::string_view) { a->Step(a, "In"); };
        a->InvokeMethod("On");
        EXPECT_EQ(log.Count("Actions cycling detected"), 1);
        EXPECT_EQ(static_cast<int>(trace.Size()), c.entries);
        trace.Take();
        a->onEntry = nullptr;
    }
}

TEST_F(ActionFrame, StepsAndRelationsShareOneCount) {
    engine::Engine::Instance().Step(0.02f);
    TraceAction* a = Add(1, "A", {Rel(2, "Start", "In")});
    TraceAction* b = Add(2, "B");
    const int limit = BaseAction::MAX_RECURSION_COUNT;
    // The two halves together use up the limit exactly, each firing being traced once as "B>In".
    // The single step after them is the first to be refused and leaves no trace.
    for (int i = 0; i < limit / 2; ++i) a->InvokeRelations("Start");
    for (int i = 0; i < limit / 2; ++i) a->Step(b, "In");
    EXPECT_EQ(log.Count("Actions cycling detected"), 0);
    a->Step(b, "In");
    EXPECT_EQ(log.Count("Actions cycling detected"), 1);
    EXPECT_EQ(static_cast<int>(trace.Size()), limit);
}

TEST_F(ActionFrame, ActionsDestroyedWhileAChainRunsAreNotTouchedAfterwards) {
    struct Case {
        const char* name;
        int destroyFromB;  // id destroyed when B runs
        const char* expected;
    };
    // When B destroys C, the relation to C finds no target. When B destroys A, A's remaining
    // relations are dropped. When B destroys itself, A still goes on to C.
    const std::vector<Case> cases = {
        {"a later target", 3, "A:Start, B>In"},
        {"the firing action itself", 1, "A:Start, B>In"},
        {"the target that is running", 2, "A:Start, B>In, C>In"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Instance().Reset();
        SetUp();
        TraceAction* a = Add(1, "A", {Rel(2, "Start", "In"), Rel(3, "Start", "In")});
        TraceAction* b = Add(2, "B");
        Add(3, "C");
        const int doomed = c.destroyFromB;
        b->onEntry = [this, doomed](std::string_view) { BaseAction::Destroy(project->references.GetAction(doomed)); };
        // Taken before the chain starts, so that afterwards it can tell whether the action is gone
        // without touching its memory.
        auto handle = project->references.GetAction(doomed)->handle();
        a->Start();
        EXPECT_EQ(trace.Take(), c.expected);
        EXPECT_FALSE(handle);
        EXPECT_EQ(project->references.GetAction(doomed), nullptr);
        for (BaseAction* left : scene->allSceneActions) EXPECT_NE(left->id, doomed);
        for (BaseAction* left : scene->actions) EXPECT_NE(left->id, doomed);
    }
}

TEST_F(ActionFrame, ANodeDestroyedWhileAChainRunsIsNoLongerReached) {
    TraceAction* a = Add(10, "A", {Rel(11, "Start", "In"), Rel(12, "Start", "In")});
    TraceAction* b = Add(11, "B");
    TraceAction* c = AddAction(scene, 12, "C", T({{"object", 1}}));
    // Prepare resolves the target before the chain runs, so the action already holds node 1 when B
    // destroys it. The end comes in two stages: GetNode stops returning the node at once, and
    // after the flush the held target reads as empty too.
    c->Prepare();
    ASSERT_TRUE(c->targetNode);
    Node* seen = nullptr;
    b->onEntry = [&](std::string_view) { engine::Object::Destroy(project->references.GetNode(1)->entity()); };
    c->onEntry = [&](std::string_view) { seen = project->references.GetNode(1); };
    a->Start();
    EXPECT_EQ(seen, nullptr) << "a node waiting for its destroy is gone for the book";
    engine::Engine::Instance().FlushDestroys();
    EXPECT_FALSE(c->targetNode) << "the action's target reads as gone";
}

TEST_F(ActionFrame, PrepareResolvesTargetsThroughTheReferences) {
    struct Case {
        const char* name;
        Value record;
        int node;                // expected targetNode id, -1 for none
        std::vector<int> nodes;  // expected targetNodes ids
    };
    // Must be registered before the cases run, as two of them name id 60 to show that an action is
    // not taken for a node.
    TraceAction* someAction = Add(60, "X");
    (void)someAction;
    // Only an integer id that names a node counts, in whichever scene the node lives. The mixed
    // list holds a scene, node 2, an action, an unused id and node 1, and keeps 2 and 1 in their
    // recorded order.
    const std::vector<Case> cases = {
        {"neither key", T({}), -1, {}},
        {"a node of another scene", T({{"object", 3}}), 3, {}},
        {"an id naming a scene", T({{"object", 200}}), -1, {}},
        {"an id naming an action", T({{"object", 60}}), -1, {}},
        {"a non-integer object", T({{"object", F(1.0f)}}), -1, {}},
        {"a mixed list keeps the nodes only", T({{"objects", L({Value(100), Value(2), Value(60), Value(999), Value(1)})}}), -1, {2, 1}},
        {"a typed array is not read", T({{"objects", Value(std::make_shared<IntArray>(IntArray{1, 2}))}}), -1, {}},
    };
    int id = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceAction* action = AddAction(scene, id++, "T", c.record);
        action->Prepare();
        EXPECT_EQ(action->targetNode ? action->targetNode->id : -1, c.node);
        std::vector<int> got;
        for (const auto& n : action->targetNodes) got.push_back(n->id);
        EXPECT_EQ(got, c.nodes);
    }
}

TEST_F(ActionFrame, CommonKeysAreReadAndSharedByCopies) {
    struct Case {
        const char* name;
        Value record;
        float time;
        int object;
    };
    const std::vector<Case> cases = {
        {"no keys", T({}), 0.0f, -1},
        {"an integer time", T({{"time", 2}}), 2.0f, -1},
        {"a float time", T({{"time", F(0.25f)}}), 0.25f, -1},
        {"a double time", T({{"time", Value(1.5)}}), 1.5f, -1},
        {"a time that is no number", T({{"time", "soon"}}), 0.0f, -1},
        {"an object id", T({{"object", 5}}), 0.0f, 5},
    };
    int id = 80;
    // Prepare is not called here, so the ids are the raw values of the record: 5 is kept though
    // nothing has that id, and -1 stands for a missing key.
    for (const Case& c : cases) {
        TraceAction* action = AddAction(scene, id++, "T", c.record);
        EXPECT_EQ(action->time, c.time) << c.name;
        EXPECT_EQ(action->targetObjectId, c.object) << c.name;
    }
    TraceAction* source = AddAction(scene, 90, "S", T({{"relations", L({Rel(1, "Start", "In")})}, {"objects", L({Value(1)})}, {"time", 3}}));
    TraceAction* copy = Add(91, "Copy");
    copy->Initialize(*source);
    EXPECT_EQ(copy->relations, source->relations);
    EXPECT_EQ(copy->targetObjectIds, source->targetObjectIds);
    EXPECT_EQ(copy->time, 3.0f);
}

// Books whose actions are built from records by the factory.
class BuiltActions : public Fixture {};

TEST_F(BuiltActions, OnlyGroupsPassAutoStartToTheirChildren) {
    auto hook = [](int id, bool autostart, std::initializer_list<Value> children = {}) {
        Value r = T({{"type", "CustomComplete"}, {"id", id}, {"autostart", autostart}});
        if (children.size()) r.AsTable()->Set("actions", L(children));
        return r;
    };
    // The tree is 1 {2, 3, 4 {5}}, 6 {7}, 8, where 1 and 4 are groups. Group 1 has autostart off
    // and group 4 has no such key, yet 2 and 5 start, because a group lets each child's own flag
    // decide. Hook 7 asks for autostart too, but its parent 6 is not a group.
    Value actions = L({
        T({{"type", "Group"}, {"id", 1}, {"autostart", false},
           {"actions", L({hook(2, true), hook(3, false), T({{"type", "Group"}, {"id", 4}, {"actions", L({hook(5, true)})}})})}}),
        hook(6, false, {hook(7, true)}),
        hook(8, true),
    });
    Project* project = Open(Book({SceneRec(100, "scene2d", {{"actions", actions}})}));
    ASSERT_TRUE(project);
    Scene* scene = project->scenes[0];
    std::vector<int> order;
    for (BaseAction* a : scene->allSceneActions) order.push_back(a->id);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "each action before its children";
    scene->StartPlaying();
    // The cast is unchecked, so only ids of CustomComplete actions may be passed, not the groups 1
    // and 4.
    auto active = [&](int id) { return static_cast<CustomCompleteAction*>(project->references.GetAction(id))->isActive; };
    EXPECT_TRUE(active(2));
    EXPECT_FALSE(active(3));
    EXPECT_TRUE(active(5)) << "groups nest";
    EXPECT_FALSE(active(7)) << "a child of any other kind is never auto-started";
    EXPECT_TRUE(active(8));
}

TEST_F(BuiltActions, ACustomCompleteHookStaysActiveUntilStopped) {
    Project* project = Open(Book({SceneRec(100, "scene2d", {{"actions", L({T({{"type", "CustomComplete"}, {"id", 1}})})}})}));
    ASSERT_TRUE(project);
    auto* hook = static_cast<CustomCompleteAction*>(project->references.GetAction(1));
    hook->InvokeMethod("On");
    hook->Complete();
    hook->ResetAction();
    EXPECT_TRUE(hook->isActive) << "completing and resetting keep it";
    hook->InvokeMethod("Off");
    EXPECT_FALSE(hook->isActive);
}

}  // namespace
