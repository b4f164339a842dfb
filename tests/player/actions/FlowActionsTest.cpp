/*
 * Tests the flow actions (sequence, random, condition, counter, tunnel, timer, sender, dispatcher,
 * component and direction check) through the entry and exit points that link them. A test
 * describes a one-scene book as records, opens it through the fixture, enters an action by id and
 * compares the text that piles up in the shared trace. Exit points routed to the recorder show up
 * as bare names, while traced actions show up as "name>entry". Taking the trace also empties it,
 * so each comparison covers what fired since the last take. Tables of cases call SetUp again for
 * every row, because a row needs a page of its own.
 */
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "player/actions/CheckDirectionAction.h"
#include "player/actions/ComponentAction.h"
#include "player/actions/ConditionAction.h"
#include "player/actions/CounterAction.h"
#include "player/actions/DispatcherAction.h"
#include "player/actions/RandomAction.h"
#include "player/actions/SenderAction.h"
#include "player/actions/SequenceAction.h"
#include "player/actions/TimerAction.h"
#include "player/components/FrameAnimationComponent.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using namespace PlayerTest;
using ViziVuzuza::Node;
using ViziVuzuza::Project;
using ViziVuzuza::Scene;
using ViziVuzuza::Actions::BaseAction;
using ViziVuzuza::Actions::ComponentAction;
using ViziVuzuza::Actions::ConditionAction;
using ViziVuzuza::Actions::CounterAction;
using ViziVuzuza::Actions::DispatcherAction;
using ViziVuzuza::Actions::SequenceAction;
using ViziVuzuza::Actions::TimerAction;

// Must differ from the id of every action the tests put in a record, since the recorder is
// registered under it beside them.
constexpr int kTracer = 99;

// An exit point routed to the exit recorder, which writes down the exit point's name.
Value Out(const char* exit) { return Relation(kTracer, exit, exit); }
// Each name becomes a relation of its own, so an exit point that is left out of the list fires
// unseen. Expected traces therefore hold only the names listed here.
Value Outs(std::initializer_list<const char*> exits) {
    auto list = std::make_shared<ArrayList>();
    for (const char* e : exits) list->Add(Out(e));
    return Value(list);
}
// The extra keys are set on the table behind the returned value, and callers may go on adding keys
// to it the same way before the page is opened.
Value Action(const char* type, int id, std::initializer_list<std::pair<Value, Value>> more = {}) {
    Value r = T({{"type", type}, {"id", id}});
    for (const auto& [k, v] : more) r.AsTable()->Set(k, v);
    return r;
}
// Writes down the entry point each relation names, and does nothing else.
class ExitRecorder : public BaseAction {
public:
    // Keeps a reference to the fixture's trace, which has to outlive the recorder.
    explicit ExitRecorder(Trace& trace) : trace_(trace) {}
    // Overrides the entry itself rather than a single method, so any name is accepted. Out passes
    // the exit point's name as the entry point too, which is why "Complete" appears in the trace
    // without a prefix.
    void InvokeMethod(std::string_view entry) override { trace_.Add(std::string(entry)); }

private:
    Trace& trace_;
};

// Makes a typed integer array, which is not the same kind of value as the plain list that L
// builds. The sender test relies on the difference.
Value Ids(IntArray ids) { return Value(std::make_shared<IntArray>(std::move(ids))); }

// One page (scene 100) with nodes 501 and 502 and the actions of the record, built by the factory and
// prepared and entered as a shown page is. The exit recorder (id 99) and traced actions join it afterwards.
class FlowActions : public Fixture {
protected:
    // Node 501 has no position in its record and stands at the origin, while 502 at (3, 4, 0) is
    // exactly 5 away from it.
    Scene* OpenPage(std::initializer_list<Value> actions) {
        return OpenPage(L({T({{"id", 501}}), T({{"id", 502}, {"position", V3(3, 4, 0)}})}), actions);
    }
    // Returns null when the book does not open, so callers wrap it in ASSERT_TRUE before they use
    // project or scene.
    Scene* OpenPage(Value nodes, std::initializer_list<Value> actions) {
        project = Open(Book({SceneRec(100, "scene2d", {{"nodes", nodes}, {"actions", L(actions)}})}));
        if (!project) return nullptr;
        scene = project->scenes[0];
        // The recorder is no record of the book, so id, project and scene are filled in by hand.
        // The scene takes ownership and the project's references keep the plain pointer. Joining
        // after the book is open works because a relation's id is looked up later than that.
        auto recorder = std::make_unique<ExitRecorder>(trace);
        recorder->id = kTracer;
        recorder->project = project;
        recorder->scene = scene;
        project->references.SetAction(kTracer, scene->Adopt(std::move(recorder)));
        scene->PreparePlaying();  // the nodes take their record poses
        return scene;
    }
    template <class A>
    A* Get(int id) {
        // Gives null both for an unknown id and for an action of another type. The expectation
        // records the failure but does not end the test, so ids passed here must match the record.
        auto* action = dynamic_cast<A*>(project->references.GetAction(id));
        EXPECT_TRUE(action) << "action " << id;
        return action;
    }
    Node* NodeOf(int id) { return project->references.GetNode(id); }
    // The id must already be registered, because the result of the lookup is used directly.
    void Enter(const char* entry, int id) { project->references.GetAction(id)->InvokeMethod(entry); }
    // A new rendered frame, so the per-frame firing guard starts again.
    void NextFrame() { engine::Engine::Instance().Step(0.02f); }

    Project* project = nullptr;
    Scene* scene = nullptr;
};

// ---- Sequence ---------------------------------------------------------------------------------

TEST_F(FlowActions, ASequenceCallsOneStepPerStartAndStopsOrLoopsAtTheEnd) {
    struct Case {
        const char* name;
        bool loop;
        std::vector<std::string> starts;  // the trace of each start in turn
    };
    // "On" makes a traced action start as well, hence "B>On, B:Start", while "In" is only written
    // down. The fourth start tells the two cases apart: nothing is left without loop, and with
    // loop the first step comes round again.
    const std::vector<Case> cases = {
        {"without loop", false, {"A>In", "B>On, B:Start", "C>In", ""}},
        {"with loop", true, {"A>In", "B>On, B:Start", "C>In", "A>In"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture for each case, so neither the position in the sequence nor the
        // traced actions carry over.
        SetUp();
        // Steps go by position, whatever their exit point.
        ASSERT_TRUE(OpenPage({Action("Sequence", 1, {{"loop", c.loop},
                                                     {"relations", L({Relation(11, "Step", "In"), Relation(12, "x", "On"),
                                                                      Relation(13, "Step", "In")})}})}));
        AddAction(scene, 11, "A");
        AddAction(scene, 12, "B");
        AddAction(scene, 13, "C");
        for (const std::string& expected : c.starts) {
            Enter("Start", 1);
            EXPECT_EQ(trace.Take(), expected);
        }
        // By now the plain sequence is used up and the looping one would go on with B, so "A>In"
        // shows in both cases that preparing the page resets the position.
        scene->PreparePlaying();
        trace.Take();
        Enter("Start", 1);
        EXPECT_EQ(trace.Take(), "A>In") << "entering the page again starts from the first step";
    }
}

// A relation's exit point still fires in the normal way even though the sequence also treats the
// relation as a step. The first start thus reaches A twice, and the second reaches A through
// "Start" and B as step two.
TEST_F(FlowActions, ASequenceStepThatAlsoLeavesThroughStartRunsTwice) {
    ASSERT_TRUE(OpenPage({Action("Sequence", 1, {{"relations", L({Relation(11, "Start", "In"), Relation(12, "x", "In")})}})}));
    AddAction(scene, 11, "A");
    AddAction(scene, 12, "B");
    Enter("Start", 1);
    EXPECT_EQ(trace.Take(), "A>In, A>In") << "once as a \"Start\" relation, once as the step";
    Enter("Start", 1);
    EXPECT_EQ(trace.Take(), "A>In, B>In");
}

// Id 77 belongs to nothing and 501 is a node, not an action. A step that cannot be called still
// uses up its turn, so A is reached only on the third start.
TEST_F(FlowActions, StepsNamingNoActionAreSkippedQuietly) {
    ASSERT_TRUE(OpenPage({Action("Sequence", 1, {{"relations", L({Relation(77, "x", "In"), Relation(501, "x", "In"),
                                                                  Relation(11, "x", "In"), Out("Start")})}}),
                          Action("Random", 2, {{"unique", true}, {"relations", L({Relation(77, "Random", "In"), Out("Start")})}})}));
    AddAction(scene, 11, "A");
    log.Clear();
    for (const char* fired : {"Start", "Start", "Start, A>In"}) {
        Enter("Start", 1);
        EXPECT_EQ(trace.Take(), fired) << "nothing, then a node, then an action";
    }
    // The only candidate of this random is id 77, as the other relation leaves through "Start".
    // Each start therefore fires "Start" alone, however often the missing candidate is drawn.
    for (int i = 0; i < 3; ++i) {
        Enter("Start", 2);
        EXPECT_EQ(trace.Take(), "Start");
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FlowActions, ACopiedSequenceKeepsLoopingAndReachesItsOwnCopies) {
    ASSERT_TRUE(OpenPage({Action("Sequence", 1, {{"loop", true}, {"relations", L({Relation(11, "x", "In")})}})}));
    AddAction(scene, 11, "A");
    TraceAction* copyTarget = AddAction(scene, 12, "A-copy");
    // The copy is neither registered nor owned by the scene, so it is given its project by hand
    // and started directly instead of through Enter.
    SequenceAction copy;
    copy.project = project;
    copy.Initialize(*Get<SequenceAction>(1));
    // Relations of a copied sub-graph point at the copies themselves.
    ViziVuzuza::Actions::Relation toCopy;
    // Id 11 still belongs to the original A. If the step were looked up by id, the trace would
    // show "A>In", so the expected text proves that the handle wins.
    toCopy.actionId = 11;
    toCopy.action = copyTarget->handle();
    toCopy.inPoint = "In";
    toCopy.exitPoint = "x";
    // Replaces the copy's pointer to its relation list and leaves the list of action 1 as it is.
    // The new list holds this one relation.
    copy.relations = std::make_shared<const std::vector<ViziVuzuza::Actions::Relation>>(1, toCopy);
    copy.Start();
    // With a single step, the second start can reach the target only if the loop flag was copied
    // as well.
    copy.Start();
    EXPECT_EQ(trace.Take(), "A-copy>In, A-copy>In");
}

// ---- Random -----------------------------------------------------------------------------------

TEST_F(FlowActions, AUniqueRandomUsesEveryCandidateOncePerPass) {
    // A fixed seed gives the same order of picks on every run.
    engine::Random::InitState(7);
    ASSERT_TRUE(OpenPage({Action("Random", 1, {{"unique", true},
                                               {"relations", L({Relation(11, "Random", "In"), Out("Start"),
                                                                Relation(12, "Random", "In"), Relation(13, "Random", "In"),
                                                                Relation(14, "Other", "In")})}})}));
    std::string picked;
    // Every traced action notes its own id when entered, so the expected trace can be built from
    // whichever candidate was drawn. Action 14 hangs on another exit point and must not turn up.
    for (int id = 11; id <= 14; ++id) {
        TraceAction* a = AddAction(scene, id, std::to_string(id));
        a->onEntry = [&picked, id](std::string_view) { picked = std::to_string(id); };
    }
    std::string lastOfPass;
    for (int pass = 0; pass < 4; ++pass) {
        SCOPED_TRACE(pass);
        std::set<std::string> seen;
        // Three picks make one full pass, because only relations 11, 12 and 13 leave through
        // "Random". The set would hold fewer than three ids if one of them came twice.
        for (int pick = 0; pick < 3; ++pick) {
            Enter("Start", 1);
            EXPECT_EQ(trace.Take(), "Start, " + picked + ">In");
            seen.insert(picked);
        }
        EXPECT_EQ(seen, (std::set<std::string>{"11", "12", "13"})) << "no repeat within a pass, no other exit point";
        // The first pass has nothing before it to compare with.
        if (pass > 0) {
            EXPECT_EQ(picked, lastOfPass) << "every pass ends with the same candidate";
        }
        lastOfPass = picked;
        // Preparing the page between passes is part of the test: the next pass must still be
        // complete and end with the same candidate.
        scene->PreparePlaying();
        trace.Take();
    }
}

// Without "unique" repeats are allowed, so the test gathers what was seen instead of checking an
// order. Forty draws leave both candidates ample chance to appear, and the fixed seed keeps the
// outcome the same on every run.
TEST_F(FlowActions, APlainRandomPicksAmongItsCandidatesOnly) {
    engine::Random::InitState(11);
    ASSERT_TRUE(OpenPage({Action("Random", 1, {{"relations", L({Relation(11, "Random", "In"), Relation(12, "Random", "In"),
                                                                Relation(13, "Complete", "In")})}}),
                          Action("Random", 2, {{"relations", Outs({"Start", "Complete"})}})}));
    std::set<std::string> seen;
    for (int id = 11; id <= 13; ++id) AddAction(scene, id, std::to_string(id));
    for (int i = 0; i < 40; ++i) {
        Enter("On", 1);
        seen.insert(trace.Take());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"11>In", "12>In"}));
    // Action 2 has relations but none through "Random", so there is nothing to draw, and
    // "Complete" must not be taken as a substitute.
    Enter("Start", 2);
    EXPECT_EQ(trace.Take(), "Start") << "without candidates only \"Start\" fires";
}

// Steps are called directly, but a step back into the same action must still end.
TEST_F(FlowActions, StepsThatLeadBackIntoTheirOwnActionEndAtTheCycleGuard) {
    for (const char* type : {"Sequence", "Random"}) {
        SCOPED_TRACE(type);
        SetUp();
        // Firings counted for the previous type belong to the old frame and must not add to this
        // one's.
        NextFrame();
        log.Clear();
        // The one relation leads back to the action's own "Start". Loop matters for the sequence,
        // which would otherwise run out of steps after its only one and never reach the guard.
        ASSERT_TRUE(OpenPage({Action(type, 1, {{"loop", true}, {"relations", L({Relation(1, "Random", "Start")})}})}));
        Enter("Start", 1);
        // Exactly one report means that the chain was cut there and did not run on.
        EXPECT_EQ(log.Count("Actions cycling detected"), 1);
    }
}

// ---- Condition --------------------------------------------------------------------------------

TEST_F(FlowActions, AConditionComparesACounterWithItsIntValue) {
    struct Case {
        Value intValue;
        int counter;
        const char* expected;
    };
    // The counter is the left side of the comparison: 2 against 3 gives "Less", 4 against 3 gives
    // "Greater", and both come after "Not_Equal". Fractions are cut, not rounded, so 3.9 becomes 3
    // and -2.5 becomes -2. A string is not parsed, so "3" equals a counter at 0.
    const std::vector<Case> cases = {
        {Value(3), 3, "Start, Equal"},
        {Value(3), 2, "Start, Not_Equal, Less"},
        {Value(3), 4, "Start, Not_Equal, Greater"},
        {F(3.9f), 3, "Start, Equal"},  // truncated toward zero
        {Value(-2.5), -2, "Start, Equal"},
        {Value("3"), 0, "Start, Equal"},  // not a number: 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected + std::string(" at ") + std::to_string(c.counter));
        SetUp();
        // The object and the unknown property are there as bait: if the condition read them
        // despite its counter, the warning checked below would be logged.
        ASSERT_TRUE(OpenPage({Action("Counter", 5),
                              Action("Condition", 1, {{"counter", 5}, {"int_value", c.intValue}, {"object", 501},
                                                      {"property", "bogus"},
                                                      {"relations", Outs({"Start", "Equal", "Not_Equal", "Less", "Greater"})}})}));
        // Sets the count directly, so the counter's own relations play no part in the trace.
        Get<CounterAction>(5)->value = c.counter;
        Enter("Start", 1);
        EXPECT_EQ(trace.Take(), c.expected);
        EXPECT_FALSE(log.Contains("Unknown condition property")) << "a counter is compared, the property not read";
    }
}

TEST_F(FlowActions, AConditionTestsAPropertyOfItsTarget) {
    using engine::Vector3;
    struct Case {
        const char* name;
        // Keys added to the condition's record, on top of its object and relations.
        std::vector<std::pair<Value, Value>> keys;
        std::function<void(Node*)> pose;  // node 501; node 502 stands at (3, 4, 0)
        // What must fire after "Start". An empty string means that the condition gives no answer
        // at all, neither "Equal" nor "Not_Equal".
        const char* expected;
    };
    // Half a turn in radians. Half of it is a quarter turn, which has to match the 90 degrees set
    // on the node.
    const float halfTurn = 3.1415927f;
    // A vector's z is mirrored for positions, so (1, 2, 3) matches a node at z -3, while a single
    // float such as localPositionZ is compared unmirrored. Position differences are summed per
    // axis: 0.3 + 0.3 = 0.6 exceeds the radius of 0.5, though the straight distance of about 0.42
    // would not. With the fallback radius of 0.1, an offset of 0.05 passes and 0.2 fails. In the
    // last case the position would match, so silence shows that a bad counter does not fall back
    // to the property.
    const std::vector<Case> cases = {
        {"position within radius", {{"property", "position"}, {"vector_value", V3(1, 2, 3)}, {"radius", F(0.5f)}},
         [](Node* n) { n->transform().SetLocalPosition({1, 2, -3}); }, "Equal"},
        {"position: differences add up past radius", {{"property", "position"}, {"vector_value", V3(1, 2, 3)}, {"radius", F(0.5f)}},
         [](Node* n) { n->transform().SetLocalPosition({1.3f, 2.3f, -3}); }, "Not_Equal"},
        {"radius 0 counts as 0.1", {{"property", "position"}, {"vector_value", V3(1, 0, 0)}, {"radius", 0}},
         [](Node* n) { n->transform().SetLocalPosition({1.05f, 0, 0}); }, "Equal"},
        {"no radius counts as 0.1", {{"property", "position"}, {"vector_value", V3(1, 0, 0)}},
         [](Node* n) { n->transform().SetLocalPosition({1.2f, 0, 0}); }, "Not_Equal"},
        {"vector value of another kind is zero", {{"property", "position"}, {"vector_value", L({Value(1), Value(2), Value(3)})}},
         [](Node*) {}, "Equal"},
        {"local x below", {{"property", "localPositionX"}, {"float_value", F(1.5f)}},
         [](Node* n) { n->transform().SetLocalPosition({1, 0, 0}); }, "Not_Equal, Less"},
        {"world y above", {{"property", "worldPositionY"}, {"float_value", 2}},
         [](Node* n) { n->transform().SetLocalPosition({0, 2.5f, 0}); }, "Not_Equal, Greater"},
        {"local z equal", {{"property", "localPositionZ"}, {"float_value", F(-1)}},
         [](Node* n) { n->transform().SetLocalPosition({0, 0, -1}); }, "Equal"},
        {"distance to another node", {{"property", "distance"}, {"object2", 502}, {"float_value", 5}}, [](Node*) {}, "Equal"},
        {"distance to nothing", {{"property", "distance"}, {"object2", 77}, {"float_value", 5}}, [](Node*) {}, ""},
        {"rotation from radians", {{"property", "rotation"}, {"vector_value", V3(0, 0, halfTurn / 2)}},
         [](Node* n) { n->SetLocalRotation({0, 0, 90}); }, "Equal"},
        {"rotation x and y mirrored", {{"property", "rotation"}, {"vector_value", V3(halfTurn / 2, 0, 0)}},
         [](Node* n) { n->SetLocalRotation({-90, 0, 0}); }, "Equal"},
        {"scale ignores z", {{"property", "scale"}, {"vector_value", V3(2, 2, 7)}},
         [](Node* n) { n->transform().SetLocalScale({2, 2, 1}); }, "Equal"},
        {"visible without a mesh", {{"property", "visible"}}, [](Node*) {}, "Not_Equal"},
        {"a counter naming no counter", {{"counter", 2}, {"property", "position"}}, [](Node*) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Value record = Action("Condition", 1, {{"object", 501}, {"relations", Outs({"Start", "Equal", "Not_Equal", "Less", "Greater"})}});
        for (const auto& [k, v] : c.keys) record.AsTable()->Set(k, v);
        ASSERT_TRUE(OpenPage({record}));
        // The pose has to come after the page is opened, since preparing the page puts nodes back
        // to the poses of their records.
        c.pose(NodeOf(501));
        Enter("Start", 1);
        EXPECT_EQ(trace.Take(), *c.expected ? std::string("Start, ") + c.expected : std::string("Start"));
        EXPECT_EQ(log.Count("Unknown condition property"), 0);
    }
}

TEST_F(FlowActions, AConditionAsksWhetherItsTargetsPictureIsShown) {
    ASSERT_TRUE(OpenPage(L({T({{"id", 501}, {"components", T({{"mesh", T({{"width", 1}, {"height", 1}})}})}})}),
                         {Action("Condition", 1, {{"object", 501}, {"property", "visible"}, {"relations", Outs({"Equal", "Not_Equal"})}})}));
    // The page's entity is switched on first, so that the node's own visibility is the only thing
    // that changes between the two starts.
    scene->entity()->SetActive(true);
    Enter("Start", 1);
    NodeOf(501)->SetVisible(false);
    Enter("Start", 1);
    EXPECT_EQ(trace.Take(), "Equal, Not_Equal");
}

TEST_F(FlowActions, AConditionComparesTheFrameShownCountingFromOne) {
    // Builds a one-triangle frame with fresh arrays on each call, so the three frames share no
    // data.
    auto frame = [] {
        return T({{"vertices", Value(std::make_shared<Vector3Array>(std::initializer_list<DataVector3>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}))},
                  {"indices", L({Value(std::make_shared<IntArray>(std::initializer_list<int32_t>{0, 1, 2}))})}});
    };
    ASSERT_TRUE(OpenPage(L({T({{"id", 501}, {"components", T({{"frame_animation", T({{"frames", L({frame(), frame(), frame()})}})}})}}),
                            T({{"id", 502}})}),
                         {Action("Condition", 1, {{"object", 501}, {"property", "currentFrame"}, {"int_value", 2},
                                                  {"relations", Outs({"Equal", "Not_Equal", "Less", "Greater"})}}),
                          Action("Condition", 2, {{"object", 502}, {"property", "currentFrame"}, {"int_value", 0},
                                                  {"relations", Outs({"Equal", "Not_Equal", "Less", "Greater"})}})}));
    // The loop below goes through this pointer, so the test has to end here if the component was
    // not built.
    ASSERT_TRUE(NodeOf(501)->frameAnimationComponent);
    struct Case {
        int frame;
        const char* expected;
    };
    // SetCurrentFrame counts from 0 and the condition from 1. Frame 1 is therefore shown as 2 and
    // equals int_value 2, frame 0 counts as 1 and is less, and frame 2 counts as 3 and is greater.
    for (const Case& c : {Case{1, "Equal"}, Case{0, "Not_Equal, Less"}, Case{2, "Not_Equal, Greater"}}) {
        NodeOf(501)->frameAnimationComponent->SetCurrentFrame(c.frame);
        Enter("Start", 1);
        EXPECT_EQ(trace.Take(), c.expected) << "frame " << c.frame;
    }
    // This condition compares with 0, so a missing animation taken as frame 0 would show up as
    // "Equal".
    Enter("Start", 2);
    EXPECT_EQ(trace.Take(), "") << "a node without frames answers nothing";
}

TEST_F(FlowActions, AConditionWithoutAKnownPropertyOrTargetFiresOnlyStart) {
    ASSERT_TRUE(OpenPage({Action("Condition", 1, {{"object", 501}, {"property", "colour"}, {"relations", Outs({"Start", "Equal", "Not_Equal"})}}),
                          Action("Condition", 2, {{"object", 501}, {"relations", Outs({"Start", "Equal", "Not_Equal"})}}),
                          Action("Condition", 3, {{"property", "position"}, {"relations", Outs({"Start", "Equal", "Not_Equal"})}})}));
    for (int id : {1, 2, 3}) Enter("Start", id);
    EXPECT_EQ(trace.Take(), "Start, Start, Start");
    EXPECT_TRUE(log.Contains("Unknown condition property: colour"));
    // Counting by the bare prefix catches both reports: the one naming "colour" and the one with
    // no name after it.
    EXPECT_EQ(log.Count("Unknown condition property: "), 2) << "a missing property is reported too, a missing target not";
}

TEST_F(FlowActions, ACopiedConditionTestsTheSameWay) {
    ASSERT_TRUE(OpenPage({Action("Condition", 1, {{"object", 501}, {"property", "position"}, {"vector_value", V3(1, 2, 3)},
                                                  {"radius", F(0.5f)}, {"relations", Outs({"Equal", "Not_Equal"})}})}));
    ConditionAction copy;
    copy.project = project;
    copy.Initialize(*Get<ConditionAction>(1));
    copy.Prepare();
    // The z of -3 matches only if the record's 3 was mirrored exactly once. Left unconverted, or
    // converted a second time by the copy, it would be 6 away, far beyond the radius of 0.5.
    NodeOf(501)->transform().SetLocalPosition({1, 2, -3});
    copy.Start();
    EXPECT_EQ(trace.Take(), "Equal") << "the copy takes the converted value, not the record's";
}

// ---- Counter, tunnel ------------------------------------------------------------------------

TEST_F(FlowActions, ACounterCountsCompletesAndResets) {
    ASSERT_TRUE(OpenPage({Action("Counter", 1, {{"relations", Outs({"Start", "Complete", "Reset", "Stop"})}}),
                          Action("Tunnel", 2, {{"relations", Outs({"Start", "Complete"})}})}));
    auto* counter = Get<CounterAction>(1);
    struct Step {
        const char* entry;
        int value;
        const char* fired;
    };
    // The steps run on one counter and build on each other. The count may go below zero, and a
    // decrement fires "Complete" but not "Start". Stopping leaves the value alone, so the last
    // start goes from -1 to 0.
    const std::vector<Step> steps = {
        {"Start", 1, "Start, Complete"},
        {"On", 2, "Start, Complete"},
        {"Decrement", 1, "Complete"},
        {"Reset", 0, "Reset"},
        {"Decrement", -1, "Complete"},
        {"Stop", -1, "Stop"},
        {"Start", 0, "Start, Complete"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.entry);
        Enter(s.entry, 1);
        EXPECT_EQ(counter->Value(), s.value);
        EXPECT_EQ(trace.Take(), s.fired);
    }
    // Lifts the count from 0 to 1, as otherwise the check for 0 after preparing the page would
    // prove nothing.
    Enter("Start", 1);
    scene->PreparePlaying();
    EXPECT_EQ(counter->Value(), 0) << "entering the page starts the count again";
    trace.Take();
    Enter("Start", 2);
    EXPECT_EQ(trace.Take(), "Start, Complete") << "a tunnel passes straight through";
}

// ---- Timer ------------------------------------------------------------------------------------

class TimerActions : public FlowActions {
protected:
    // The base has to set up first, because opening the page uses what it prepares. Timer 1 takes
    // half a second. Timer 2 has a negative time and no "Start" relation, so only its completion
    // is ever seen.
    void SetUp() override {
        FlowActions::SetUp();
        ASSERT_TRUE(OpenPage({Action("Timer", 1, {{"time", F(0.5f)}, {"relations", Outs({"Start", "Complete", "Stop"})}}),
                              Action("Timer", 2, {{"time", F(-1.0f)}, {"relations", Outs({"Complete"})}})}));
        timer = Get<TimerAction>(1);
    }
    // Moves the tweens on by hand, so the tests control time exactly and do not wait for it.
    void Wait(float seconds) { Tween::Step(seconds, seconds); }
    TimerAction* timer = nullptr;
};

TEST_F(TimerActions, ATimerCompletesAfterItsTime) {
    Enter("Start", 1);
    EXPECT_EQ(trace.Take(), "Start");
    Wait(0.3f);
    EXPECT_EQ(trace.Take(), "");
    // The two waits add up to 0.6, past the 0.5 of the timer, whereas the first alone falls short.
    Wait(0.3f);
    EXPECT_EQ(trace.Take(), "Complete");
    // A finished timer lets go of its tween, so nothing is left that could complete it again.
    EXPECT_FALSE(timer->tween);
    Wait(1.0f);
    EXPECT_EQ(trace.Take(), "") << "once";
}

TEST_F(TimerActions, RestartingATimerWaitsAfresh) {
    Enter("Start", 1);
    Wait(0.4f);
    Enter("Start", 1);
    // By now 0.8 seconds have passed since the first start but only 0.4 since the second.
    // "Complete" would appear here if the first run were still alive.
    Wait(0.4f);
    EXPECT_EQ(trace.Take(), "Start, Start");
    Wait(0.2f);
    EXPECT_EQ(trace.Take(), "Complete");
}

TEST_F(TimerActions, ATimerThatRestartsItselfOnCompleteKeepsTicking) {
    AddAction(scene, 3, "ticks");
    // This timer is built by hand and has a relation to its own id, so it must be registered under
    // 30 before it first completes.
    TimerAction repeating;
    repeating.id = 30;
    repeating.project = project;
    repeating.scene = scene;
    repeating.Initialize(*T({{"time", F(0.5f)}, {"relations", L({Relation(30, "Complete", "Start"), Relation(3, "Complete", "In")})}}).AsTable());
    project->references.SetAction(30, &repeating);
    repeating.Start();
    // Every wait is exactly one period long. Each completion starts the next run from inside its
    // own firing, and that new run must survive the end of the old one.
    for (int i = 0; i < 3; ++i) Wait(0.5f);
    EXPECT_EQ(trace.Take(), "ticks>In, ticks>In, ticks>In");
    repeating.Stop();
    // Two periods long, so a run left over from the last restart would show itself as another
    // tick.
    Wait(1.0f);
    EXPECT_EQ(trace.Take(), "");
}

TEST_F(TimerActions, AStoppedOrLeftTimerNeverCompletes) {
    for (const char* how : {"Stop", "leave the page"}) {
        // Both ways run on the same page, with leaving it last. Stopping, entered here as "Off",
        // fires "Stop", while leaving the page ends the timer without firing anything.
        SCOPED_TRACE(how);
        Enter("Start", 1);
        if (std::string(how) == "Stop")
            Enter("Off", 1);
        else
            scene->StopPlaying();
        Wait(1.0f);
        EXPECT_EQ(trace.Take(), std::string(how) == "Stop" ? "Start, Stop" : "Start");
    }
}

TEST_F(TimerActions, ATimerWaitsWhileAPopupCoversThePage) {
    Enter("Start", 1);
    Wait(0.3f);
    // Timer 1 has 0.2 seconds left at this point, so the long wait below would complete it if the
    // pause did not hold it.
    scene->SetPaused(true);
    Enter("Start", 2);  // started under the popup: a delay of 0 still waits for the page
    Wait(2.0f);
    Enter("Start", 1);  // restarted under the popup
    Wait(2.0f);
    EXPECT_EQ(trace.Take(), "Start, Start");
    // Both timers now wait on an open page. The first 0.3 seconds complete only timer 2, whose
    // delay is 0. Timer 1 was restarted under the popup and needs its full 0.5 again, so it
    // completes in the second wait.
    scene->SetPaused(false);
    Wait(0.3f);
    EXPECT_EQ(trace.Take(), "Complete");
    Wait(0.3f);
    EXPECT_EQ(trace.Take(), "Complete");
}

TEST_F(TimerActions, ATimerWithoutTimeCompletesAtOnce) {
    // No Wait follows, so the completion has to come from within the start itself.
    Enter("Start", 2);
    EXPECT_EQ(trace.Take(), "Complete") << "a negative time counts as 0";
}

TEST_F(TimerActions, ADestroyedTimerIsNotCalledBack) {
    Enter("Start", 1);
    // The timer pointer must not be used from here on. The wait lasts twice the timer's time, so a
    // tween still tied to it would fire "Complete".
    BaseAction::Destroy(timer);
    Wait(1.0f);
    EXPECT_EQ(trace.Take(), "Start");
}

// ---- Sender and dispatcher --------------------------------------------------------------------

TEST_F(FlowActions, ASenderReachesTheActiveDispatchersItNames) {
    struct Case {
        const char* name;
        std::vector<std::pair<Value, Value>> keys;
        const char* expected;
    };
    // The array's order decides who is reached first, so 4 comes before 3. Id 77 names nothing, 5
    // was never started and 6 is a counter, and all three are passed over without stopping the
    // rest. When the array is missing or is a plain list, the single "dispatcher" key is used
    // instead, and it must hold a real integer: the float 3 reaches nobody.
    const std::vector<Case> cases = {
        {"several, in order", {{"dispatchers", Ids({4, 3, 77, 5, 6})}}, "Start, D4>In, D3>In"},
        {"several win over one", {{"dispatchers", Ids({4})}, {"dispatcher", 3}}, "Start, D4>In"},
        {"one", {{"dispatcher", 3}}, "Start, D3>In"},
        {"a plain list counts as absent", {{"dispatchers", L({Value(4)})}, {"dispatcher", 3}}, "Start, D3>In"},
        {"a not started dispatcher", {{"dispatcher", 5}}, "Start"},
        {"a dispatcher id that is no integer", {{"dispatcher", F(3)}}, "Start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Value sender = Action("Sender", 1, {{"relations", Outs({"Start"})}});
        for (const auto& [k, v] : c.keys) sender.AsTable()->Set(k, v);
        // The counter has a "Start" relation so that a sender entering it by mistake would leave a
        // second "Start" in the trace.
        ASSERT_TRUE(OpenPage({sender, Action("Dispatcher", 3, {{"relations", L({Relation(13, "Out", "In")})}}),
                              Action("Dispatcher", 4, {{"autostart", true}, {"relations", L({Relation(14, "Out", "In")})}}),
                              Action("Dispatcher", 5, {{"relations", L({Relation(15, "Out", "In")})}}),
                              Action("Counter", 6, {{"relations", Outs({"Start"})}})}));
        AddAction(scene, 13, "D3");
        AddAction(scene, 14, "D4");
        AddAction(scene, 15, "D5");
        scene->PreparePlaying();
        scene->AwakeActions();  // the auto-started dispatcher listens from here on
        // Dispatcher 3 is started by hand and 4 starts itself, which leaves 5 as the one that does
        // not listen.
        Enter("Start", 3);
        trace.Take();
        // A sender treats both entry points alike.
        for (const char* entry : {"Start", "In"}) {
            Enter(entry, 1);
            EXPECT_EQ(trace.Take(), c.expected) << entry;
        }
    }
}

TEST_F(FlowActions, ADispatcherStopsListeningWhenStoppedOrCompleted) {
    ASSERT_TRUE(OpenPage({Action("Sender", 1, {{"dispatcher", 3}}), Action("Dispatcher", 3, {{"relations", Outs({"Start", "Out"})}})}));
    auto* dispatcher = Get<DispatcherAction>(3);
    struct Step {
        std::function<void()> act;
        const char* then;  // what a send fires afterwards
    };
    // The steps share one dispatcher, so each begins in the state the last one left. The expected
    // text also includes what the step itself fires: "Start, Out" is the dispatcher's start
    // followed by the send. The sender has no relations and adds nothing.
    const std::vector<Step> steps = {
        {[] {}, ""},
        {[&] { dispatcher->Start(); }, "Start, Out"},
        {[&] { dispatcher->Stop(); }, ""},
        {[&] { dispatcher->Start(); dispatcher->Complete(); }, "Start"},
        {[&] { dispatcher->Start(); scene->StopPlaying(); }, "Start"},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i].act();
        Enter("Start", 1);
        EXPECT_EQ(trace.Take(), steps[i].then);
    }
}

TEST_F(FlowActions, CopiesOfSendersAndRandomsBehaveAsTheirSources) {
    engine::Random::InitState(3);
    ASSERT_TRUE(OpenPage({Action("Sender", 1, {{"dispatchers", Ids({3, 4})}}),
                          Action("Dispatcher", 3, {{"autostart", true}, {"relations", L({Relation(13, "Out", "In")})}}),
                          Action("Dispatcher", 4, {{"autostart", true}, {"relations", L({Relation(14, "Out", "In")})}}),
                          Action("Random", 2, {{"unique", true},
                                               {"relations", L({Relation(11, "Random", "In"), Relation(12, "Random", "In")})}})}));
    for (auto [id, name] : std::vector<std::pair<int, const char*>>{{11, "A"}, {12, "B"}, {13, "D3"}, {14, "D4"}})
        AddAction(scene, id, name);
    // Both dispatchers start themselves here. Without this call they would not be listening and
    // the copied sender would reach no one.
    scene->AwakeActions();
    trace.Take();
    ViziVuzuza::Actions::SenderAction sender;
    // The factory did not build this copy, so its project is set by hand before it is initialized
    // from its source.
    sender.project = project;
    sender.Initialize(*Get<ViziVuzuza::Actions::SenderAction>(1));
    sender.Start();
    EXPECT_EQ(trace.Take(), "D3>In, D4>In");
    ViziVuzuza::Actions::RandomAction random;
    random.project = project;
    random.Initialize(*Get<ViziVuzuza::Actions::RandomAction>(2));
    std::set<std::string> pass;
    // Two draws are one whole pass over two candidates, so the set holds both only if neither was
    // repeated.
    for (int i = 0; i < 2; ++i) {
        random.Start();
        pass.insert(trace.Take());
    }
    EXPECT_EQ(pass, (std::set<std::string>{"A>In", "B>In"})) << "a unique copy picks each candidate once per pass";
}

// ---- Components -------------------------------------------------------------------------------

// Component 20: entry port 21 into inner dispatcher 23 and tunnel 24, exit port 22.
class Components : public FlowActions {
protected:
    // The nested actions are registered in the project under their own ids like those of the page,
    // so tests can enter a port directly. Names with "in:" and "out:" mark what a port fires
    // itself, apart from the bare names of the component and its inner actions.
    void Build(bool stopOnComplete) {
        ASSERT_TRUE(OpenPage({Action(
            "Component", 20,
            {{"stop_on_complete", stopOnComplete},
             {"relations", Outs({"Start", "Stop", "Complete"})},
             {"actions", L({Action("ComponentIn", 21, {{"relations", L({Relation(23, "Start", "On"), Relation(24, "Start", "In"),
                                                                         Relation(kTracer, "Complete", "in:Complete")})}}),
                            Action("Dispatcher", 23, {{"relations", Outs({"Start"})}}),
                            Action("Tunnel", 24, {{"relations", Outs({"Start"})}}),
                            Action("ComponentOut", 22, {{"relations", L({Relation(kTracer, "Start", "out:Start")})}})})}})}));
        // Every build opens a new page, so the pointer has to be fetched again each time.
        dispatcher = Get<DispatcherAction>(23);
    }
    DispatcherAction* dispatcher = nullptr;
};

TEST_F(Components, StartingAComponentFiresItsEntryPortsRelations) {
    Build(false);
    // The missing "in:Complete" also matters: the entry port starts its relations but does not
    // complete.
    Enter("Start", 20);
    EXPECT_EQ(trace.Take(), "Start, Start") << "the component's own, then the port's into the dispatcher; the tunnel is only entered";
    EXPECT_TRUE(dispatcher->active);
}

TEST_F(Components, AnExitPortCompletesItsComponent) {
    struct Case {
        const char* entry;
        const char* expected;
    };
    // "Complete" goes straight to the component, while "Start" and "On" fire the port's own
    // relations first. "In" does nothing on a port.
    for (const Case& c : std::vector<Case>{{"Complete", "Complete"}, {"Start", "out:Start, Complete"},
                                           {"On", "out:Start, Complete"}, {"In", ""}}) {
        SCOPED_TRACE(c.entry);
        SetUp();
        Build(false);
        // The component itself was never started in this test, yet its port still completes it.
        Enter(c.entry, 22);
        EXPECT_EQ(trace.Take(), c.expected);
    }
}

TEST_F(Components, StoppingAComponentStopsEverythingInside) {
    struct Case {
        bool stopOnComplete;
        const char* end;
        const char* fired;
        bool stillActive;
    };
    // Stopping ends the inner dispatcher whatever the flag says. Completing ends it only when
    // stop_on_complete is set, otherwise it goes on listening.
    const std::vector<Case> cases = {
        {false, "Stop", "Stop", false},
        {true, "Stop", "Stop", false},
        {false, "Complete", "Complete", true},
        {true, "Complete", "Complete", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.end) + (c.stopOnComplete ? " stopping on complete" : ""));
        SetUp();
        Build(c.stopOnComplete);
        Enter("Start", 20);
        trace.Take();
        // Completion is brought about through the exit port, whose "Complete" entry reaches the
        // component without adding "out:Start".
        if (std::string(c.end) == "Stop")
            Enter("Stop", 20);
        else
            Enter("Complete", 22);
        EXPECT_EQ(trace.Take(), c.fired) << "inner actions stop without firing";
        EXPECT_EQ(dispatcher->active, c.stillActive);
    }
}

TEST_F(Components, ACopiedComponentKeepsStoppingOnComplete) {
    Build(true);
    ComponentAction copy;
    copy.Initialize(*Get<ComponentAction>(20));
    EXPECT_TRUE(copy.stopOnComplete);
}

// ---- CheckDirection ---------------------------------------------------------------------------

TEST_F(FlowActions, CheckDirectionTellsWhichWayItsTargetMoved) {
    ASSERT_TRUE(OpenPage({Action("CheckDirection", 1, {{"object", 501}, {"relations", Outs({"Right", "Left", "Up", "Down", "None", "Start", "Stop"})}}),
                          Action("CheckDirection", 2, {{"relations", Outs({"Start", "None"})}})}));
    Node* node = NodeOf(501);
    struct Step {
        engine::Vector3 to;
        const char* fired;
    };
    // Each start compares the node with where it stood at the start before, so the order of the
    // steps matters. From (0, 0, 0) to (2, -1, 0) gives "Right" and "Down" together, with "Start"
    // last. A change in z alone counts as no movement.
    const std::vector<Step> steps = {
        {{0, 0, 0}, ""},  // the first start only looks
        {{2, -1, 0}, "Right, Down, Start"},
        {{2, -1, 5}, "None, Start"},  // depth does not count
        {{1, -1, 5}, "Left, Start"},
        {{1, 3, 5}, "Up, Start"},
    };
    for (const Step& s : steps) {
        node->transform().SetLocalPosition(s.to);
        Enter("Start", 1);
        EXPECT_EQ(trace.Take(), s.fired);
    }
    Enter("Stop", 1);
    // Measured from the last remembered place this move would fire "Right, Up, Start". Silence on
    // the next start shows that stopping forgot that place.
    node->transform().SetLocalPosition({9, 9, 9});
    Enter("Start", 1);
    EXPECT_EQ(trace.Take(), "Stop") << "after a stop the next start looks again";
    // With no object there is no position to look at, so "Start" fires on the very first start and
    // "None" is not reported.
    Enter("Start", 2);
    EXPECT_EQ(trace.Take(), "Start") << "without a target";
}

}  // namespace
