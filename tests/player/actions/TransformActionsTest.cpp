/*
 * Builds small pages from transform and camera records, runs their actions and the bare rotate
 * tween, and checks what happens to the nodes. A record goes through the action factory or
 * OpenPage, Start makes the tweens, and Seconds or Frame moves time on. Results are read from node
 * transforms, from the action's own fields, from the log and from the trace of fired exits. Taking
 * the trace also empties it, so each check sees just the exits since the previous one, and the
 * order of the takes matters. Cases that reuse ids in a loop call Fresh before opening the next
 * page.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "player/TweenRotate.h"
#include "player/actions/ActionFactory.h"
#include "player/actions/CameraAction.h"
#include "player/actions/EaseTable.h"
#include "player/actions/TransformAction.h"
#include "tests/foundation/tween/PennerEquations.h"
#include "tests/player/actions/ActionPageFixture.h"

namespace {

using namespace action_test;
using engine::Vector3;
using ViziVuzuza::Actions::CameraAction;
using ViziVuzuza::Actions::EaseTable;
using ViziVuzuza::Actions::TransformAction;
using Ease = Tween::EaseType;

// Robert Penner's easing equations with b = 0, c = 1, d = 1, in double precision, written from
// his published formulas (not from the tween engine).
namespace penner {
using ::penner::InBounce;
using ::penner::OutBounce;
// The in-out form every family shares: the in curve on the first half, the out curve on the second.
double InOut(double (*in)(double), double (*out)(double), double t) {
    // With the quadratic pair, t = 0.25 gives 0.5 * in(0.5) = 0.125 and t = 0.75 gives 0.5 + 0.5 *
    // out(0.5) = 0.875. At exactly 0.5 the out half is used, which starts from out(0).
    return t < 0.5 ? 0.5 * in(2 * t) : 0.5 + 0.5 * out(2 * t - 1);
}
const double kPi = 3.14159265358979323846;
double InQuad(double t) { return t * t; }
double OutQuad(double t) { return -t * (t - 2); }
double InCubic(double t) { return t * t * t; }
double OutCubic(double t) { return std::pow(t - 1, 3) + 1; }
double InQuart(double t) { return std::pow(t, 4); }
double OutQuart(double t) { return -(std::pow(t - 1, 4) - 1); }
double InQuint(double t) { return std::pow(t, 5); }
double OutQuint(double t) { return std::pow(t - 1, 5) + 1; }
double InSine(double t) { return -std::cos(t * kPi / 2) + 1; }
double OutSine(double t) { return std::sin(t * kPi / 2); }
// Written directly because the halves join into one cosine; InOut(InSine, OutSine) would give the
// same values.
double InOutSine(double t) { return -0.5 * (std::cos(kPi * t) - 1); }
// Does not start at zero: InExpo(0) is 2^-10, about 0.00098. OutExpo misses 1 by the same amount
// at its end, so tolerances on these curves must stay above that.
double InExpo(double t) { return std::pow(2, 10 * (t - 1)); }
double OutExpo(double t) { return -std::pow(2, -10 * t) + 1; }
// Holds for t from 0 to 1; beyond 1 the root would be taken of a negative number and give NaN.
double InCirc(double t) { return -(std::sqrt(1 - t * t) - 1); }
double OutCirc(double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
double Linear(double t) { return t; }
}  // namespace penner

// One row ties the two strings a record carries to the enum value they must select and to the
// reference curve. The curve is a std::function because the in-out rows are lambdas with captures,
// which a plain function pointer cannot hold.
struct EaseCase {
    const char* easeType;
    const char* easeFunction;
    Ease expected;
    std::function<double(double)> curve;
};

// Shared by the lookup test and the move test, so a row added here is checked both as a name and
// as actual movement of a node.
std::vector<EaseCase> EaseCases() {
    using namespace penner;
    // Captures the two function pointers by value, so the returned curve stays valid after this
    // function has returned.
    auto inOut = [](double (*in)(double), double (*out)(double)) {
        return [in, out](double t) { return InOut(in, out, t); };
    };
    // PowerN stands for the polynomial of degree N + 1: Power1 is quadratic, Power4 quintic. The
    // last rows pin the linear cases: easeNone ignores the function beside it, even Bounce, and
    // Power0 is linear under easeOut too.
    return {
        {"easeIn", "Power1", Ease::easeInQuad, InQuad},
        {"easeOut", "Power1", Ease::easeOutQuad, OutQuad},
        {"easeInOut", "Power1", Ease::easeInOutQuad, inOut(InQuad, OutQuad)},
        {"easeIn", "Power2", Ease::easeInCubic, InCubic},
        {"easeOut", "Power2", Ease::easeOutCubic, OutCubic},
        {"easeInOut", "Power2", Ease::easeInOutCubic, inOut(InCubic, OutCubic)},
        {"easeIn", "Power3", Ease::easeInQuart, InQuart},
        {"easeOut", "Power3", Ease::easeOutQuart, OutQuart},
        {"easeInOut", "Power3", Ease::easeInOutQuart, inOut(InQuart, OutQuart)},
        {"easeIn", "Power4", Ease::easeInQuint, InQuint},
        {"easeOut", "Power4", Ease::easeOutQuint, OutQuint},
        {"easeInOut", "Power4", Ease::easeInOutQuint, inOut(InQuint, OutQuint)},
        {"easeIn", "Sine", Ease::easeInSine, InSine},
        {"easeOut", "Sine", Ease::easeOutSine, OutSine},
        {"easeInOut", "Sine", Ease::easeInOutSine, InOutSine},
        {"easeIn", "Expo", Ease::easeInExpo, InExpo},
        {"easeOut", "Expo", Ease::easeOutExpo, OutExpo},
        {"easeInOut", "Expo", Ease::easeInOutExpo, inOut(InExpo, OutExpo)},
        {"easeIn", "Circ", Ease::easeInCirc, InCirc},
        {"easeOut", "Circ", Ease::easeOutCirc, OutCirc},
        {"easeInOut", "Circ", Ease::easeInOutCirc, inOut(InCirc, OutCirc)},
        {"easeIn", "Bounce", Ease::easeInBounce, InBounce},
        {"easeOut", "Bounce", Ease::easeOutBounce, OutBounce},
        {"easeInOut", "Bounce", Ease::easeInOutBounce, inOut(InBounce, OutBounce)},
        {"easeNone", "Bounce", Ease::linear, Linear},
        {"easeOut", "Power0", Ease::linear, Linear},
        {"easeNone", "Power0", Ease::linear, Linear},
    };
}

// Builds a complete record with the default exits. The extra pairs are set last, so a key given
// there, such as relations, takes the place of the one set here.
Value TransformRecord(int id, const char* type, Value target, float time, std::initializer_list<int> objects,
                      const std::vector<std::pair<Value, Value>>& more = {}) {
    Value r = T({{"type", "Transform"}, {"id", id}, {"time", F(time)}, {"objects", Ids(objects)},
                 {"target_vector", target}, {"relations", BaseExits()}});
    // A null type leaves the key out altogether, which is a different input from an unknown name;
    // both are exercised below.
    if (type) r.AsTable()->Set("transform_type", type);
    for (const auto& [k, v] : more) r.AsTable()->Set(k, v);
    return r;
}

// Reads a record without opening a page, for tests that look at parsed fields alone. Returns null
// when the factory's object is not a TransformAction, so callers assert the result first.
std::unique_ptr<TransformAction> ReadTransform(const Value& record) {
    auto made = ViziVuzuza::Actions::ActionFactory::Create("Transform");
    auto* transform = dynamic_cast<TransformAction*>(made.get());
    if (!transform) return nullptr;
    // Ownership moves only after the cast has succeeded; on the early return above, the first
    // pointer still owns the object and deletes it.
    made.release();
    std::unique_ptr<TransformAction> action(transform);
    // The id is set by hand before Initialize, because messages logged while reading carry it, as
    // in "Action 7: ease".
    action->id = HashtableExtensions::GetInt(*record.AsTable(), "id", 0);
    action->Initialize(*record.AsTable());
    return action;
}

class TransformActionsTest : public ActionPageFixture {
protected:
    // Local position, not world position. The node is used without a null check, so the id must
    // belong to a node of the open page.
    Vector3 Position(int node) { return N(node)->transform().localPosition(); }
};

TEST_F(TransformActionsTest, EaseNamesSelectPennersCurves) {
    for (const EaseCase& c : EaseCases()) {
        const std::string name = std::string(c.easeType) + " " + c.easeFunction;
        // Lookup returns an optional, and an empty one does not equal any value, so a name missing
        // from the table fails here too.
        EXPECT_EQ(EaseTable::Lookup(c.easeType, c.easeFunction), c.expected) << name;
        const Tween::EaseFunction f = Tween::GetEaseFunction(c.expected);
        // The tolerance of 2e-3 leaves room for float arithmetic and for the expo curves, which
        // are 2^-10 off at an end.
        for (double t : {0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 1.0})
            EXPECT_NEAR(f(static_cast<float>(t)), c.curve(t), 2e-3) << name << " at " << t;
    }
    EXPECT_EQ(EaseTable::Lookup("easein", "Power1"), std::nullopt) << "names compare exactly";
    EXPECT_EQ(EaseTable::Lookup("easeIn", "Back"), std::nullopt) << "no record selects Back";
    EXPECT_EQ(EaseTable::Lookup("easeSideways", "Sine"), std::nullopt);
}

// Takes the same table through the whole path, from the strings in a record to the position of a
// node, so a curve that is looked up correctly but not handed to the tween is caught.
TEST_F(TransformActionsTest, AMoveFollowsTheCurveItsRecordNames) {
    for (const EaseCase& c : EaseCases()) {
        const std::string name = std::string(c.easeType) + " " + c.easeFunction;
        Fresh();
        ASSERT_TRUE(OpenPage({PlainNode(10)}, {TransformRecord(1, "position", V3(10, 0, 0), 1.0f, {10},
                                                               {{"ease_type", c.easeType}, {"ease_function", c.easeFunction}})}));
        auto* action = Action<TransformAction>(1);
        EXPECT_EQ(action->easeType, c.expected) << name;
        action->Start();
        Frame();
        // The test keeps its own shared pointer to the tween, since the action drops its list when
        // it completes.
        const std::shared_ptr<Tween::Base> tween = action->tweens->at(0);
        for (double t : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            // Setting the progress places the node at once, so the curve is sampled at exact
            // points rather than at whatever times the frames fall on.
            tween->SetProgress(static_cast<float>(t));
            // The node travels 10 units, so the curve tolerance of 2e-3 becomes 2e-2 here.
            EXPECT_NEAR(Position(10).x, 10 * c.curve(t), 2e-2) << name << " at " << t;
        }
        Seconds(1.1f);
        // The expo curves stop 2^-10 short of their ends, as books were authored against.
        EXPECT_NEAR(Position(10).x, 10.0f, 1e-2f) << name;
    }
    EXPECT_FALSE(log.Contains("ease")) << "every name of the table is known";
}

TEST_F(TransformActionsTest, AnUnknownEaseMovesLinearlyWithOneLineAndTheRestOfTheRecordCounts) {
    struct Case {
        const char* name;
        std::vector<std::pair<Value, Value>> keys;
        bool logged;
    };
    // Missing keys and easeNone alone are valid ways to ask for linear and stay silent. A phase
    // without a function, or a name not in the table, also ends up linear but is logged; the log
    // line is what tells the two groups apart.
    const std::vector<Case> cases = {
        {"no ease keys", {}, false},
        {"an unknown function", {{"ease_type", "easeIn"}, {"ease_function", "Elastic"}}, true},
        {"a phase without a function", {{"ease_type", "easeOut"}}, true},
        {"an unknown phase", {{"ease_type", "easeSideways"}, {"ease_function", "Sine"}}, true},
        {"easeNone alone", {{"ease_type", "easeNone"}}, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that the count below belongs to this record alone.
        log.Clear();
        Value record = TransformRecord(7, "rotation", V3(0, 0, 3.1415927f), 2.0f, {10}, c.keys);
        std::unique_ptr<TransformAction> action = ReadTransform(record);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->easeType, Ease::linear) << c.name;
        // The record gives pi radians and the action holds 180 degrees, which shows that reading
        // went on past the bad ease.
        EXPECT_NEAR(action->targetVector.z, 180.0f, 1e-3f) << c.name << ": the keys after the ease are read";
        EXPECT_EQ(log.Count("Action 7: ease"), c.logged ? 1 : 0) << c.name;
    }
}

// Runs the same check on the action read from a record and on a copy initialised from it, so a
// field that is read but not copied fails under the "copy" trace.
TEST_F(TransformActionsTest, TransformRecordsReadTheirKeysAndACopyTakesThem) {
    struct Case {
        const char* name;
        std::vector<std::pair<Value, Value>> keys;
        std::function<void(const TransformAction&)> check;
    };
    const std::vector<Case> cases = {
        {"defaults", {},
         [](const TransformAction& a) {
             EXPECT_EQ(a.transformType, "");
             EXPECT_FALSE(a.loop);
             EXPECT_FALSE(a.pingPong);
             EXPECT_TRUE(a.isLocal);
             EXPECT_FALSE(a.isOffset);
             EXPECT_FALSE(a.resetOnStop);
             EXPECT_EQ(a.easeType, Ease::linear);
             EXPECT_EQ(a.targetVector, Vector3(0, 0, 0));
         }},
        {"every flag",
         {{"transform_type", "scale"}, {"loop", true}, {"ping_pong", true}, {"is_local", false}, {"is_offset", true},
          {"reset_on_stop", true}, {"ease_type", "easeInOut"}, {"ease_function", "Power2"}, {"target_vector", V3(1, 2, 3)}},
         [](const TransformAction& a) {
             EXPECT_EQ(a.transformType, "scale");
             EXPECT_TRUE(a.loop);
             EXPECT_TRUE(a.pingPong);
             EXPECT_FALSE(a.isLocal);
             EXPECT_TRUE(a.isOffset);
             EXPECT_TRUE(a.resetOnStop);
             EXPECT_EQ(a.easeType, Ease::easeInOutCubic);
             EXPECT_EQ(a.targetVector, Vector3(1, 2, 3)) << "scales are not converted";
         }},
        {"rotations are read in radians", {{"transform_type", "rotation"}, {"target_vector", V3(3.1415927f, 0, -1.5707964f)}},
         [](const TransformAction& a) {
             EXPECT_NEAR(a.targetVector.x, 180.0f, 1e-4f);
             EXPECT_NEAR(a.targetVector.z, -90.0f, 1e-4f);
         }},
    };
    for (const Case& c : cases) {
        // Built by hand instead of with TransformRecord, which would set a target and a type of
        // its own and spoil the defaults case.
        Value record = T({{"type", "Transform"}, {"id", 3}, {"time", F(1.5f)}});
        for (const auto& [k, v] : c.keys) record.AsTable()->Set(k, v);
        std::unique_ptr<TransformAction> action = ReadTransform(record);
        ASSERT_TRUE(action);
        SCOPED_TRACE(c.name);
        c.check(*action);
        TransformAction copy;
        copy.Initialize(*action);
        SCOPED_TRACE("copy");
        c.check(copy);
        // Time is compared separately because the per-case checks do not cover it.
        EXPECT_FLOAT_EQ(copy.time, 1.5f);
    }
}

// One action drives two nodes, yet a single Complete is expected: the exit belongs to the action,
// not to each tween. Node 11 starts elsewhere, which must not matter for an absolute target.
TEST_F(TransformActionsTest, EachKindMovesItsNodesAndCompletesOnce) {
    struct Case {
        const char* type;
        Value target;
        std::function<Vector3(Node&)> read;
        Vector3 expected;
    };
    const std::vector<Case> cases = {
        {"position", V3(4, -2, 0), [](Node& n) { return n.transform().localPosition(); }, {4, -2, 0}},
        {"scale", V3(2, 3, 1), [](Node& n) { return n.transform().localScale(); }, {2, 3, 1}},
        {"rotation", V3(0, 0, 1.5707964f), [](Node& n) { return n.localRotation(); }, {0, 0, 90}},
    };
    for (const Case& c : cases) {
        Fresh();
        ASSERT_TRUE(OpenPage({PlainNode(10), PlainNode(11, {5, 0, 0})}, {TransformRecord(1, c.type, c.target, 0.5f, {10, 11})}));
        auto* action = Action<TransformAction>(1);
        action->Start();
        EXPECT_EQ(trace.Take(), "Start>In") << c.type;
        EXPECT_TRUE(action->playing);
        action->Start();
        EXPECT_EQ(trace.Take(), "") << c.type << ": a start while playing is ignored, without a Start";
        Seconds(0.25f);
        EXPECT_NE(c.read(*N(10)), c.expected) << c.type << ": on its way";
        // Brings the total to 0.55 seconds, just past the duration of 0.5, so the end is reached
        // whatever the frame steps add up to.
        Seconds(0.3f);
        EXPECT_EQ(trace.Take(), "Complete>In") << c.type;
        for (int node : {10, 11}) {
            const Vector3 v = c.read(*N(node));
            EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.type << " " << node;
            EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.type << " " << node;
            EXPECT_NEAR(v.z, c.expected.z, 1e-4f) << c.type << " " << node;
        }
        EXPECT_FALSE(action->playing);
        EXPECT_FALSE(action->tweens);
        // Idle time after the end would show a second Complete if a finished tween were still
        // running.
        Seconds(0.5f);
        EXPECT_EQ(trace.Take(), "") << c.type;
    }
}

// The target is added to each node's own position, taken anew at each start. Node 10 goes from x =
// 1 to 2 and then to 3, while node 11 goes from -3 to -2 in the first run.
TEST_F(TransformActionsTest, AnOffsetMovesOnFromWhereTheNodesStandEachTime) {
    ASSERT_TRUE(OpenPage({PlainNode(10, {1, 1, 0}), PlainNode(11, {-3, 0, 0})},
                         {TransformRecord(1, "position", V3(1, 0, 0), 0.2f, {10, 11}, {{"is_offset", true}})}));
    auto* action = Action<TransformAction>(1);
    action->Start();
    Seconds(0.3f);
    EXPECT_EQ(Position(10), Vector3(2, 1, 0));
    EXPECT_EQ(Position(11), Vector3(-2, 0, 0));
    action->Start();
    Seconds(0.3f);
    EXPECT_EQ(Position(10), Vector3(3, 1, 0));
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In, Start>In, Complete>In");
}

TEST_F(TransformActionsTest, ALoopingPingPongTurnsAndRepeatsButNeverCompletes) {
    // The relations replace the default exits so that Reverse and Repeat reach sinks as well. The
    // sinks follow the order of the names passed last to OpenPage.
    ASSERT_TRUE(OpenPage({PlainNode(10)},
                         {TransformRecord(1, "position", V3(2, 0, 0), 0.25f, {10},
                                          {{"loop", true}, {"ping_pong", true},
                                           {"relations", L({Relation(kSinkBase, "Start", "In"), Relation(kSinkBase + 1, "Complete", "In"),
                                                            Relation(kSinkBase + 2, "Reverse", "In"), Relation(kSinkBase + 3, "Repeat", "In")})}})},
                         {"Start", "Complete", "Reverse", "Repeat"}));
    Action<TransformAction>(1)->Start();
    Seconds(0.3f);
    EXPECT_EQ(trace.Take(), "Start>In, Reverse>In");
    Seconds(0.25f);
    EXPECT_EQ(trace.Take(), "Repeat>In");
    // Each leg lasts 0.25 seconds, so turns fall at odd multiples and repeats at even ones. This
    // step runs from 0.55 to 1.65 and covers 0.75, 1.0, 1.25 and 1.5; the next turn, at 1.75, lies
    // outside it.
    Seconds(1.1f);
    EXPECT_EQ(trace.Take(), "Reverse>In, Repeat>In, Reverse>In, Repeat>In");
    EXPECT_TRUE(Action<TransformAction>(1)->playing);
}

TEST_F(TransformActionsTest, APingPongCompletesBackWhereItStarted) {
    ASSERT_TRUE(OpenPage({PlainNode(10, {1, 0, 0})}, {TransformRecord(1, "position", V3(3, 0, 0), 0.25f, {10}, {{"ping_pong", true}})}));
    Action<TransformAction>(1)->Start();
    // The time of a record is that of one leg, so at 0.3 seconds the node is already on its way
    // back and the action has not completed. The whole trip takes 0.5 seconds.
    Seconds(0.3f);
    EXPECT_EQ(trace.Take(), "Start>In");
    Seconds(0.25f);
    EXPECT_EQ(trace.Take(), "Complete>In");
    EXPECT_NEAR(Position(10).x, 1.0f, 1e-4f);
}

// Stopped halfway, the node returns to x = 1, where it stood at the start. Left to finish, it
// stays at the target of 5 although the same flag is set.
TEST_F(TransformActionsTest, ResetOnStopPutsTheNodesBackButAnEndDoesNot) {
    ASSERT_TRUE(OpenPage({PlainNode(10, {1, 0, 0})}, {TransformRecord(1, "position", V3(5, 0, 0), 0.5f, {10}, {{"reset_on_stop", true}})}));
    auto* action = Action<TransformAction>(1);
    action->Start();
    Seconds(0.25f);
    action->InvokeMethod("Stop");
    EXPECT_EQ(trace.Take(), "Start>In, Stop>In");
    EXPECT_EQ(Position(10), Vector3(1, 0, 0));
    // Long enough for the interrupted move to have reached its target, had its tween kept running.
    Seconds(0.5f);
    EXPECT_EQ(Position(10), Vector3(1, 0, 0)) << "stopped tweens do not run on";

    action->Start();
    Seconds(0.6f);
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
    EXPECT_EQ(Position(10), Vector3(5, 0, 0));
}

TEST_F(TransformActionsTest, RotationsTakeTheLongWayTheBookWrote) {
    // The action goes through the plain numbers from 350 down to 0, so half the time gives 175.
    // The bare rotate tween, tested further down, takes the short way unless told otherwise.
    ASSERT_TRUE(OpenPage({PlainNode(10)}, {TransformRecord(1, "rotation", V3(0, 0, 0), 1.0f, {10})}));
    N(10)->SetLocalRotation({0, 0, 350});
    Action<TransformAction>(1)->Start();
    Seconds(0.5f);
    // At 350 degrees a second, the margin of 10 degrees allows for about 0.03 seconds of frame
    // timing and still excludes 355.
    EXPECT_NEAR(N(10)->localRotation().z, 175.0f, 10.0f) << "down through the half turn, not up through 355";
    Seconds(0.6f);
    EXPECT_NEAR(N(10)->localRotation().z, 0.0f, 1e-3f);
}

TEST_F(TransformActionsTest, AnUnknownTransformTypeCompletesAtOnce) {
    ASSERT_TRUE(OpenPage({PlainNode(10)}, {TransformRecord(1, "shear", V3(1, 1, 1), 1.0f, {10}),
                                           TransformRecord(2, nullptr, V3(1, 1, 1), 1.0f, {10})}));
    Action<TransformAction>(1)->Start();
    // No time passes between Start and this check, so Complete must have fired inside Start
    // itself.
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
    Action<TransformAction>(2)->Start();
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
    EXPECT_EQ(Position(10), Vector3(0, 0, 0));
}

// An empty object list stops the action before it begins: not even the Start exit fires, unlike an
// unknown type, which starts and completes.
TEST_F(TransformActionsTest, WithoutNodesATransformDoesNothingAtAll) {
    ASSERT_TRUE(OpenPage({PlainNode(10)}, {TransformRecord(1, "position", V3(1, 1, 1), 1.0f, {})}));
    Action<TransformAction>(1)->Start();
    EXPECT_EQ(trace.Take(), "");
    EXPECT_FALSE(Action<TransformAction>(1)->playing);
}

TEST_F(TransformActionsTest, AMoveHoldsWhileAPopupCoversThePageAndEndsWithThePage) {
    Scene* page = OpenPage({PlainNode(10)}, {TransformRecord(1, "position", V3(4, 0, 0), 0.5f, {10})});
    ASSERT_TRUE(page);
    auto* action = Action<TransformAction>(1);
    // Paused before the start, so the tween is created under a covered page; Start still fires at
    // once, while the movement waits.
    page->SetPaused(true);
    action->Start();
    Seconds(1.0f);
    EXPECT_EQ(Position(10), Vector3(0, 0, 0)) << "made while covered: starts held";
    page->SetPaused(false);
    Seconds(0.6f);
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");

    action->Start();
    Seconds(0.1f);
    // Ending the page clears the playing flag but fires neither Complete nor Stop, so nothing
    // wired to those exits runs while the page is being left.
    page->StopPlaying();
    Seconds(1.0f);
    EXPECT_EQ(trace.Take(), "Start>In") << "leaving the page ends it without completing";
    EXPECT_FALSE(action->playing);
}

TEST_F(TransformActionsTest, ATransformStartedByAnotherTakesOverTheAxesAndTheFirstNeverCompletes) {
    // Action 2 wires just its Complete, to a different input. Its start therefore leaves no trace,
    // and a Complete>In could only come from action 1.
    ASSERT_TRUE(OpenPage({PlainNode(10)}, {TransformRecord(1, "position", V3(4, 0, 0), 0.5f, {10}),
                                           TransformRecord(2, "position", V3(-4, 0, 0), 0.5f, {10},
                                                           {{"relations", L({Relation(kSinkBase + 1, "Complete", "Two")})}})}));
    Action<TransformAction>(1)->Start();
    Seconds(0.1f);
    Action<TransformAction>(2)->Start();
    // The first move would have ended 0.4 seconds into this step, so the lack of its Complete
    // shows that it was stopped and not merely late.
    Seconds(0.6f);
    EXPECT_EQ(trace.Take(), "Start>In, Complete>Two");
    EXPECT_FALSE(Action<TransformAction>(1)->playing) << "its tween was stopped under it";
    EXPECT_EQ(Position(10), Vector3(-4, 0, 0));
}

TEST_F(TransformActionsTest, ATransformOfADestroyedNodeWaitsUntilStopped) {
    // One missing node holds back the whole action: node 10 still exists but does not move either.
    // The action counts as playing, so further starts are ignored until Stop releases it.
    ASSERT_TRUE(OpenPage({PlainNode(10), PlainNode(11)}, {TransformRecord(1, "position", V3(4, 0, 0), 0.5f, {10, 11})}));
    auto* action = Action<TransformAction>(1);
    engine::Object::Destroy(N(11)->entity());
    Frame();
    action->Start();
    Seconds(1.0f);
    EXPECT_EQ(trace.Take(), "Start>In");
    EXPECT_TRUE(action->playing);
    EXPECT_EQ(Position(10), Vector3(0, 0, 0)) << "no node moves";
    action->Start();
    EXPECT_EQ(trace.Take(), "") << "still playing";
    action->Stop();
    EXPECT_EQ(trace.Take(), "Stop>In");
    EXPECT_FALSE(action->playing);
}

TEST_F(TransformActionsTest, BookRotationTweensTurnTheShortWayUnlessTold) {
    struct Case {
        float from, to;
        bool fixing;
        float start, end;
    };
    // When the angles lie more than 180 apart, the larger is lowered by 360: 350 to 10 becomes -10
    // to 10, and 10 to 350 becomes 10 to -10. A gap of exactly 180 is left as it is.
    const std::vector<Case> cases = {
        {350, 10, true, -10, 10}, {10, 350, true, 10, -10}, {90, 100, true, 90, 100},
        {350, 10, false, 350, 10}, {0, 180, true, 0, 180},
    };
    ASSERT_TRUE(OpenPage({PlainNode(10)}, {}));
    for (const Case& c : cases) {
        N(10)->SetLocalRotation({0, 0, c.from});
        auto tween = ViziVuzuza::TweenRotate::Rotate(N(10), 1.0f, 0)->ToZ(c.to)->Ease(Ease::linear);
        // Must come before Start, which settles the start and end angles that are checked right
        // after it.
        if (!c.fixing) tween->DisableAngleFixing();
        tween->Start();
        EXPECT_FLOAT_EQ(tween->start.z, c.start) << c.from << " to " << c.to;
        EXPECT_FLOAT_EQ(tween->end.z, c.end) << c.from << " to " << c.to;
        Seconds(0.5f);
        // The margin grows with the arc: 1.5 degrees for a turn of 20, but 17.5 for the long turn
        // of 340, which moves much further in each frame.
        EXPECT_NEAR(N(10)->localRotation().z, (c.start + c.end) / 2, std::fabs(c.end - c.start) / 20 + 0.5f) << c.from << " to " << c.to;
        EXPECT_FLOAT_EQ(N(10)->localRotation().x, 0.0f) << "axes not given stay";
        // Stopped halfway, so that it does not keep turning the node while the next case runs on
        // it.
        tween->Stop();
    }
    auto reset = ViziVuzuza::TweenRotate::Rotate(N(10), 1.0f, 0)->DisableAngleFixing();
    reset->Reset();
    // Reset brings back the default, so a tween set up again after it takes the short way unless
    // it is told once more.
    EXPECT_FALSE(reset->disableFixing);
}

// The node goes while its tween is running. Half a second covers many frames, and the count of one
// shows that the message is not repeated on each of them.
TEST_F(TransformActionsTest, ABookRotationOfAGoneNodeSaysSoOnceAndLeavesEverythingAlone) {
    ASSERT_TRUE(OpenPage({PlainNode(10)}, {}));
    auto tween = ViziVuzuza::TweenRotate::Rotate(N(10), 1.0f, 0)->ToZ(90)->Start();
    Frame();
    engine::Object::Destroy(N(10)->entity());
    Seconds(0.5f);
    EXPECT_EQ(log.Count("target is null on TweenRotate"), 1);
}

// --- Camera ---

constexpr int kCamera = 150;  // the page's camera node, at (0, 0, -10)

// Takes a single object id, the camera's node, where a transform record takes a list.
Value CameraRecord(int id, int object, float time, const std::vector<std::pair<Value, Value>>& more = {}) {
    return ObjectActionRecord("Camera", id, object, time, more);
}

TEST_F(TransformActionsTest, CameraRecordsReadTheirKeysAndACopyTakesThem) {
    struct Case {
        const char* name;
        std::vector<std::pair<Value, Value>> keys;
        float zoom;
        Vector3 position, rotation;
        Ease ease;
    };
    const std::vector<Case> cases = {
        {"defaults", {}, 1, {0, 0, 0}, {0, 0, 0}, Ease::linear},
        {"every key",
         {{"target_zoom", F(2.5f)}, {"target_vector", V3(1, 2, -10)}, {"target_rotation", V3(10, 20, 30)},
          {"ease_type", "easeOut"}, {"ease_function", "Sine"}},
         2.5f, {1, 2, -10}, {10, 20, 30}, Ease::easeOutSine},
        {"an unknown ease keeps the rest", {{"ease_type", "easeOut"}, {"ease_function", "Wobble"}, {"target_zoom", F(3.0f)}},
         3, {0, 0, 0}, {0, 0, 0}, Ease::linear},
    };
    for (const Case& c : cases) {
        auto made = ViziVuzuza::Actions::ActionFactory::Create("Camera");
        auto* camera = dynamic_cast<CameraAction*>(made.get());
        ASSERT_TRUE(camera) << c.name;
        // The factory pointer keeps ownership here; the cast pointer is just a view of the same
        // object and is valid until the end of this pass.
        camera->Initialize(*CameraRecord(1, kCamera, 0.5f, c.keys).AsTable());
        CameraAction copy;
        copy.Initialize(*camera);
        for (const CameraAction* a : {static_cast<const CameraAction*>(camera), static_cast<const CameraAction*>(&copy)}) {
            EXPECT_FLOAT_EQ(a->targetZoom, c.zoom) << c.name;
            EXPECT_EQ(a->targetVector, c.position) << c.name;
            // Unlike the rotation of a transform record, which is converted from radians, 10, 20
            // and 30 arrive unchanged.
            EXPECT_EQ(a->targetRotate, c.rotation) << c.name << ": angles as given, no conversion";
            EXPECT_EQ(a->easeType, c.ease) << c.name;
        }
    }
}

TEST_F(TransformActionsTest, ACameraActionMovesAndZoomsThePageCameraAndCompletesWithTheMove) {
    ASSERT_TRUE(OpenPage({PlainNode(10)}, {CameraRecord(1, kCamera, 0.5f, {{"target_zoom", F(2.0f)}, {"target_vector", V3(3, 1, -10)},
                                                                           {"target_rotation", V3(0, 0, 45)}})}));
    CameraComponent* camera = N(kCamera)->cameraComponent;
    ASSERT_TRUE(camera);
    // Read before Start, to give the halfway check a lower bound that does not assume a particular
    // default zoom.
    const float startZoom = camera->Zoom();
    auto* action = Action<CameraAction>(1);
    action->Start();
    EXPECT_EQ(trace.Take(), "Start>In");
    Seconds(0.25f);
    EXPECT_GT(camera->Zoom(), startZoom);
    EXPECT_LT(camera->Zoom(), 2.0f);
    Seconds(0.3f);
    EXPECT_EQ(trace.Take(), "Complete>In");
    EXPECT_FLOAT_EQ(camera->Zoom(), 2.0f);
    EXPECT_EQ(Position(kCamera), Vector3(3, 1, -10));
    // The record asks for 45 degrees, and this camera ignores it; the test of the book camera
    // below shows the case where the angles do apply.
    EXPECT_EQ(N(kCamera)->transform().localEulerAngles(), Vector3(0, 0, 0)) << "a camera of its own does not turn";
    EXPECT_FALSE(action->moveTween);
    EXPECT_FALSE(action->zoomTween);
}

TEST_F(TransformActionsTest, ACameraActionOverNoTimeJumpsAndCompletesWithinStart) {
    ASSERT_TRUE(OpenPage({}, {CameraRecord(1, kCamera, 0, {{"target_zoom", F(0.5f)}, {"target_vector", V3(-2, 0, -10)}})}));
    Action<CameraAction>(1)->Start();
    // With a time of 0, zoom and position are already final when Start returns; no frame is run
    // before these checks.
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
    EXPECT_FLOAT_EQ(N(kCamera)->cameraComponent->Zoom(), 0.5f);
    EXPECT_EQ(Position(kCamera), Vector3(-2, 0, -10));
}

TEST_F(TransformActionsTest, TheBookCameraTurnsToTheNegatedAngles) {
    ASSERT_TRUE(OpenPage({}, {CameraRecord(1, kCamera, 0.5f, {{"target_vector", V3(0, 0, -10)}, {"target_rotation", V3(0, 0, 30)}})}));
    CameraComponent* camera = N(kCamera)->cameraComponent;
    // What the 3D book's camera looks like: perspective, drawing through the book.
    camera->isOrthographic = false;
    // These two fields are changed after the page is open and before Start, and with them set this
    // way the action makes a rotate tween.
    camera->renderCamera = nullptr;
    Action<CameraAction>(1)->Start();
    EXPECT_TRUE(Action<CameraAction>(1)->rotateTween);
    Seconds(0.6f);
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
    // The record's 30 degrees end as -30 on the node, since the sign is turned round on the way.
    EXPECT_NEAR(N(kCamera)->transform().localEulerAngles().z, -30.0f, 1e-3f) << "all the way round, not a step short";
}

TEST_F(TransformActionsTest, ACameraActionWithoutACameraOnlyStarts) {
    // Object 10 is a node without a camera, and 4242 is not among the nodes given to the page.
    // Both cases fire Start and then nothing, so whatever waits for Complete is not triggered.
    ASSERT_TRUE(OpenPage({PlainNode(10)}, {CameraRecord(1, 10, 0.1f), CameraRecord(2, 4242, 0.1f)}));
    Action<CameraAction>(1)->Start();
    Action<CameraAction>(2)->Start();
    Seconds(0.5f);
    EXPECT_EQ(trace.Take(), "Start>In, Start>In");
}

TEST_F(TransformActionsTest, ACameraActionHoldsUnderAPopupAndARestartTakesOver) {
    Scene* page = OpenPage({}, {CameraRecord(1, kCamera, 0.5f, {{"target_vector", V3(4, 0, -10)}}),
                                CameraRecord(2, kCamera, 0.5f, {{"target_vector", V3(-4, 0, -10)}, {"relations", L({Relation(kSinkBase + 1, "Complete", "Two")})}})});
    ASSERT_TRUE(page);
    page->SetPaused(true);
    Action<CameraAction>(1)->Start();
    Seconds(1.0f);
    EXPECT_EQ(Position(kCamera), Vector3(0, 0, -10)) << "started under a popup: held";
    page->SetPaused(false);
    Seconds(0.1f);
    Action<CameraAction>(2)->Start();
    // Long enough for both moves to end, so a missing Complete>In means that the second action
    // stopped the first one's tweens. The second wires no Start, which is why just one appears.
    Seconds(0.6f);
    EXPECT_EQ(trace.Take(), "Start>In, Complete>Two") << "the first one's tweens were stopped";
    EXPECT_EQ(Position(kCamera), Vector3(-4, 0, -10));
}

TEST_F(TransformActionsTest, ALoopOverNoTimeNeitherHangsNorCompletes) {
    // Legs of zero length could turn and repeat without end inside one update. Getting past Start
    // and the following frames is therefore part of the check, along with the absence of Complete.
    ASSERT_TRUE(OpenPage({PlainNode(10)}, {TransformRecord(1, "position", V3(1, 0, 0), 0, {10}, {{"loop", true}, {"ping_pong", true}})}));
    Action<TransformAction>(1)->Start();
    Seconds(0.1f);
    EXPECT_EQ(trace.Take(), "Start>In");
}

}  // namespace
