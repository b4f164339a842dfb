// Things that fly along paths, change parents and play their drawings frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "player/actions/AnimateAction.h"
#include "player/actions/MoveByPathAction.h"
#include "player/actions/SetParentAction.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/SplineComponent.h"
#include "tests/player/actions/ActionPageFixture.h"

namespace {

using namespace action_test;
using engine::Vector3;
using ViziVuzuza::Actions::AnimateAction;
using ViziVuzuza::Actions::MoveByPathAction;
using ViziVuzuza::Actions::SetParentAction;
using ViziVuzuza::Components::SplineComponent;

class PathActionsTest : public ActionPageFixture {
protected:
    // Reads the position off the entity's transform, so a check covers what the engine holds and
    // not only the record. The id must be a node of the open page, because the lookup is
    // dereferenced without a check.
    Vector3 At(int node) { return N(node)->entity()->transform().position(); }
};

// A straight path of three control points from (x0, y) to (x1, y).
Value StraightPath(int id, float x0, float x1, float y) {
    // The middle point lies halfway, so StraightPath(20, 0, 12, 3) gives (0, 3), (6, 3) and (12,
    // 3). With y the same in all three, y can be checked tightly along the whole flight.
    auto points = std::make_shared<Vector3Array>(Vector3Array{{x0, y, 0}, {(x0 + x1) / 2, y, 0}, {x1, y, 0}});
    return NodeRec(id, T({{"spline", T({{"points", Value(points)}, {"smooth", 4}})}}));
}
// The flying node is fixed to 10, so a page that uses this record needs a node 10. The paths go in
// as a list of node ids, in the order they are flown.
Value MoveRecord(int id, float time, std::initializer_list<int> paths, std::vector<std::pair<Value, Value>> more = {}) {
    Value r = ObjectActionRecord("Move", id, 10, time, more);
    r.AsTable()->Set("objects", Ids(paths));
    return r;
}

TEST_F(PathActionsTest, ABeeFliesAlongItsPathAtAnEvenPace) {
    ASSERT_TRUE(OpenPage({PlainNode(10), StraightPath(20, 0, 12, 3)}, {MoveRecord(1, 2.0f, {20})}));
    // The spline is this node's first component. The cast gives null for another type, and the
    // next line then ends the test before the pointer is used.
    auto* spline = dynamic_cast<SplineComponent*>(N(20)->components[0]);
    ASSERT_TRUE(spline);
    Action<MoveByPathAction>(1)->Start();
    EXPECT_EQ(trace.Take(), "Start>In");
    // Here t is the time since Start, while each pass adds only the half second since the last
    // check.
    for (float t : {0.5f, 1.0f, 1.5f}) {
        Seconds(0.5f);
        // An even pace means equal lengths in equal times: 0.5 s of 2 s is a quarter of the path,
        // about 3 of its 12 units. The length is turned into an index before the point is looked
        // up, as the spline is not asked for points by length.
        const float expectedLength = spline->totalLength * t / 2.0f;
        const Vector3 expected = spline->GetPointAt(spline->LengthToIndex(expectedLength));
        // At 6 units a second, 0.15 units is 25 ms of flight, which leaves room for the end of a
        // step not falling exactly on t.
        EXPECT_NEAR(At(10).x, expected.x, 0.15f) << "at " << t << " s";
        EXPECT_NEAR(At(10).y, 3, 1e-4f) << "at " << t << " s";
    }
    // Brings the total to 2.1 s, just past the 2 s flight, so the end is crossed even if the steps
    // add up a little short.
    Seconds(0.6f);
    EXPECT_EQ(trace.Take(), "Complete>In");
    EXPECT_NEAR(At(10).x, 12, 0.1f) << "ends at the path's end";
}

TEST_F(PathActionsTest, PathsWithoutSplinesAreSkippedThereAndBack) {
    // Path 20 along y 0 (x 0 to 10), node 21 without a spline, path 22 along y 10.
    ASSERT_TRUE(OpenPage({PlainNode(10), StraightPath(20, 0, 10, 0), PlainNode(21), StraightPath(22, 0, 10, 10)},
                         {MoveRecord(1, 1.0f, {20, 21, 22}, {{"pingpong", true}})}));
    // The time counts for each path, not for the whole trip. Node 21 takes none of it, so the
    // flight is four legs of one second each.
    Action<MoveByPathAction>(1)->Start();
    trace.Take();
    struct Leg {
        float y;
        bool forward;
    };
    // The way back flies the last path first and each path in reverse, so y 10 comes twice in a
    // row.
    const std::vector<Leg> legs = {{0, true}, {10, true}, {10, false}, {0, false}};
    for (size_t i = 0; i < legs.size(); ++i) {
        // Each leg is sampled at 0.25 s and 0.75 s, well away from its ends, so a small drift in
        // time cannot put a sample on the neighbouring leg.
        Seconds(0.25f);
        const float x0 = At(10).x;
        Seconds(0.5f);
        const float x1 = At(10).x;
        EXPECT_NEAR(At(10).y, legs[i].y, 1e-3f) << "leg " << i;
        EXPECT_EQ(x1 > x0, legs[i].forward) << "leg " << i;
        // Neither the change of path nor the turn at the far end fires anything; only the end of
        // the whole trip does.
        EXPECT_EQ(trace.Take(), "") << "leg " << i;
        Seconds(0.25f);
    }
    // The legs have used up 4.0 s by now, and the extra 0.1 s carries the flight safely over its
    // end.
    Seconds(0.1f);
    EXPECT_EQ(trace.Take(), "Complete>In");
}

TEST_F(PathActionsTest, ATurningBeeFacesTheWayItFliesBothWays) {
    ASSERT_TRUE(OpenPage({PlainNode(10), StraightPath(20, 0, 10, 0)},
                         {MoveRecord(1, 1.0f, {20}, {{"pingpong", true}, {"local", true}, {"flip", true}})}));
    Action<MoveByPathAction>(1)->Start();
    Seconds(0.5f);
    // A turn by 270 degrees about z takes up, (0, 1), to (1, 0), the direction of the way out.
    EXPECT_NEAR(N(10)->localRotation().z, 270, 0.01f) << "up turned to +x";
    Seconds(1.0f);
    // At 1.5 s the node is in the middle of the way back. A turn by 90 degrees takes up to (-1,
    // 0).
    EXPECT_NEAR(N(10)->localRotation().z, 90, 0.01f) << "on the way back, half a circle round";
}

TEST_F(PathActionsTest, LoopsThatWouldNeverWaitEndCleanly) {
    // A null `logged` means that the log is not checked for that case. `fired` is the whole trace,
    // so a loop that ends without Complete shows as "Start>In" alone.
    struct Case {
        const char* name;
        Value record;
        std::vector<Value> nodes;
        std::string fired;
        const char* logged;
    };
    Value frames = T({{"frames", L({QuadMesh(1, 1, "a"), QuadMesh(1, 1, "a"), QuadMesh(1, 1, "a")})}});
    const std::vector<Case> cases = {
        {"a looping flight without time", MoveRecord(1, 0, {20}, {{"loop", true}}), {PlainNode(10), StraightPath(20, 0, 5, 0)},
         "Start>In", "needs a \"time\""},
        {"a looping flight with no path to fly", MoveRecord(1, 1, {21, 22}, {{"loop", true}, {"pingpong", true}}),
         {PlainNode(10), PlainNode(21), PlainNode(22)}, "Start>In", nullptr},
        {"a flight without time, once", MoveRecord(1, 0, {20, 20}, {{"pingpong", true}}),
         {PlainNode(10), StraightPath(20, 0, 5, 0)}, "Start>In, Complete>In", nullptr},
        {"an animation of no time and no pause",
         ObjectActionRecord("Animate", 1, 10, 0, {{"loop", true}, {"interval", F(0)}}), {NodeRec(10, T({{"frame_animation", frames}}))},
         "Start>In", "Invalid timing for animate action"},
        {"an animation of one frame and no pause",
         ObjectActionRecord("Animate", 1, 10, 0.1f, {{"loop", true}, {"interval", F(0)}, {"from", 2}, {"to", 2}}),
         {NodeRec(10, T({{"frame_animation", frames}}))}, "Start>In", "Invalid timing for animate action"},
    };
    for (const Case& c : cases) {
        Fresh();
        // Two cases expect the same log line, so a line left over from the first would let the
        // second pass wrongly.
        log.Clear();
        Value nodes = L({CameraNode(150)});
        ASSERT_TRUE(Open(Book({SceneRec(kPage, "scene2d", {{"nodes", [&] {
                                                                for (const Value& n : c.nodes) nodes.AsList()->Add(n);
                                                                return nodes;
                                                            }()},
                                                           {"actions", L({c.record})}})})))
            << c.name;
        Scene* page = player->project->references.GetScene(kPage);
        int i = 0;
        // The sinks take the ids kSinkBase, +1 and +2 in the order Start, Complete, Stop, which is
        // the order in which the records' exits must point at them.
        for (const char* name : {"Start", "Complete", "Stop"}) {
            auto sink = std::make_unique<Sink>(trace, name);
            sink->id = kSinkBase + i++;
            // The reference table gets the bare pointer while `sink` still holds the object. Adopt
            // then moves it to the page, after which `sink` is null, so the two calls cannot
            // change places.
            player->project->references.SetAction(sink->id, sink.get());
            page->Adopt(std::move(sink));
        }
        Show(page);
        // Drops whatever showing the page left in the trace, so that only the action's own exits
        // are compared.
        trace.Take();
        player->project->references.GetAction(1)->Start();
        // A loop that started itself again without waiting would never come back from Start or
        // from these frames. Getting past this line is part of the check.
        Seconds(0.5f);
        EXPECT_EQ(trace.Take(), c.fired) << c.name;
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        }
    }
}

TEST_F(PathActionsTest, ANodeChangesParentKeepingItsPlaceAndGoesBackOnReentry) {
    // Node 10 at (2, 0) at the top; node 30 at (5, 5) with a child 31; the action moves 10 under 30.
    Value parentNode = NodeRec(30, T({}), {5, 5, 0});
    // Node 30 has a child before the move, which lets the test tell appending from inserting at
    // the front.
    parentNode.AsTable()->Set("nodes", L({PlainNode(31)}));
    Scene* page = OpenPage({PlainNode(10, {2, 0, 0}), parentNode},
                           {ObjectActionRecord("SetParent", 1, 10, 0, {{"object2", F(30.7f)}}),
                            ObjectActionRecord("SetParent", 2, 10, 0, {{"object2", 999}})});
    ASSERT_TRUE(page);
    auto* move = Action<SetParentAction>(1);
    EXPECT_EQ(move->object2id, 30) << "a fraction is cut";
    // Read before the first Start: the parent to go back to is already known once the page is
    // open.
    EXPECT_EQ(move->initialParent(), page);
    move->Start();
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
    EXPECT_EQ(N(10)->parent, N(30));
    ASSERT_EQ(N(30)->children.size(), 2u);
    EXPECT_EQ(N(30)->children.back(), N(10)) << "appended after the first child";
    // With node 30 at (5, 5), staying at x 2 in the world means a local x of -3. Keeping the local
    // position instead would put the node at x 7.
    EXPECT_NEAR(At(10).x, 2, 1e-4f) << "stays where it was";
    // The node tree and the transforms are two separate hierarchies, and both have to follow the
    // move.
    EXPECT_EQ(N(10)->entity()->transform().parent(), &N(30)->entity()->transform());
    N(30)->SetVisible(false);
    EXPECT_FALSE(N(10)->visibleInHierarchy) << "hidden with its new parent";
    N(30)->SetVisible(true);

    // The node is already under 30. The action still fires both exits, so whatever is chained to
    // it goes on.
    move->Start();
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In") << "a second time: nothing moves";
    EXPECT_EQ(N(30)->children.size(), 2u);

    // Entering the page again puts it back, once.
    page->StopPlaying();
    Show(page);
    EXPECT_EQ(N(10)->parent, page);
    // Counts the entries rather than looking for one, since a node added back without being taken
    // out first would be listed twice.
    EXPECT_EQ(std::count(page->children.begin(), page->children.end(), N(10)), 1);
    // The node returns to the end of the page's list. Its old place before node 30 is not
    // restored.
    EXPECT_EQ(page->children.back(), N(10));
    EXPECT_EQ(N(30)->children.size(), 1u);

    // An id of nothing puts the node at the top of its scene.
    move->Start();
    // The Start just before put node 10 under 30 again, so there is a move to undo. Id 999 names
    // no node of this page, which counts as no parent.
    Action<SetParentAction>(2)->Start();
    EXPECT_EQ(N(10)->parent, page);
}

TEST_F(PathActionsTest, FramesPlayInTurnAndEndOnTheRightOne) {
    // Ten frames.
    Value list = L({});
    for (int i = 0; i < 10; ++i) list.AsList()->Add(QuadMesh(1, 1, "a"));
    const Value frames = T({{"frames", list}});
    // `last` is kept apart from `shown` because the frame left at the end need not be the last one
    // played.
    struct Case {
        const char* name;
        std::vector<std::pair<Value, Value>> keys;
        float time;
        std::vector<int> shown;  // the frames in the order they show, from the start
        int last;
    };
    // Records count frames from 1 and CurrentFrame counts from 0, so 2 to 5 shows 1, 2, 3, 4. The
    // whole animation plays 0 to 9 and then rests on 0, while a range played one way rests on its
    // own end.
    const std::vector<Case> cases = {
        {"from 2 to 5", {{"from", 2}, {"to", 5}}, 0.1f, {1, 2, 3, 4}, 4},
        {"the whole animation", {}, 0.1f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
        {"there and back ends on the first", {{"from", 2}, {"to", 5}, {"pingpong", true}}, 0.1f, {1, 2, 3, 4, 3, 2, 1}, 1},
    };
    for (const Case& c : cases) {
        Fresh();
        ASSERT_TRUE(OpenPage({NodeRec(10, T({{"frame_animation", frames}}))}, {ObjectActionRecord("Animate", 1, 10, c.time, c.keys)}))
            << c.name;
        auto* f = N(10)->frameAnimationComponent;
        ASSERT_TRUE(f) << c.name;
        Action<AnimateAction>(1)->Start();
        // Start shows the first frame at once, before any time passes, so the list begins with it.
        std::vector<int> shown{f->CurrentFrame()};
        // Two trace entries mean that Start and Complete have both fired. The limit of 60 frames
        // ends the loop if Complete never comes.
        for (int frame = 0; frame < 60 && trace.Size() < 2; ++frame) {
            Frame();
            // A frame is noted only when it changes. The step that fires Complete is left out, or
            // the jump from 9 back to 0 would add a frame to the whole animation's list.
            if (trace.Size() < 2 && f->CurrentFrame() != shown.back()) shown.push_back(f->CurrentFrame());
        }
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(f->CurrentFrame(), c.last) << c.name;
        const std::string fired = trace.Take();
        EXPECT_EQ(fired, "Start>In, Complete>In") << c.name;
    }
}

TEST_F(PathActionsTest, SequencesAndRandomFramesStepOncePerStart) {
    Value list = L({});
    for (int i = 0; i < 10; ++i) list.AsList()->Add(QuadMesh(1, 1, "a"));
    const Value frames = T({{"frames", list}});
    ASSERT_TRUE(OpenPage({NodeRec(10, T({{"frame_animation", frames}}))},
                         {ObjectActionRecord("Animate", 1, 10, 0.1f, {{"sequence", true}, {"pingpong", true}, {"from", 1}, {"to", 3}}),
                          ObjectActionRecord("Animate", 2, 10, 0.1f, {{"random", true}, {"from", 3}, {"to", 3}})}));
    auto* f = N(10)->frameAnimationComponent;
    // The range 1 to 3 is 0 to 2 in CurrentFrame's counting, so this puts the sequence on its
    // first frame and the first Start steps on to 1.
    f->SetCurrentFrame(0);
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) {
        // The step is made inside Start: the frame is read straight after it, with no time passing
        // between.
        Action<AnimateAction>(1)->Start();
        shown.push_back(f->CurrentFrame());
    }
    // The sequence climbs to 2 and comes back down to 0, where the fifth and sixth starts leave
    // it.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 1, 0, 0, 0}));
    // Frame 7 exists among the ten but lies outside 0 to 2.
    f->SetCurrentFrame(7);
    Action<AnimateAction>(1)->Start();
    EXPECT_EQ(f->CurrentFrame(), 0) << "a frame outside the range starts it over";
    // With "from" equal to "to" there is a single frame to draw, so the random choice has a
    // certain result: 3 in the record, 2 here.
    for (int i = 0; i < 5; ++i) {
        Action<AnimateAction>(2)->Start();
        EXPECT_EQ(f->CurrentFrame(), 2);
    }
}

}  // namespace

namespace {

// Closing the app while a frame animation plays tears the world down in one go; the stopped
// animation must not show a frame whose pictures are already gone.
TEST_F(PathActionsTest, ClosingTheBookWhileFramesPlayLeavesThemAlone) {
    Value list = L({});
    for (const char* picture : {"frame0", "frame1", "frame2"}) list.AsList()->Add(QuadMesh(1, 1, picture));
    // Both ways of playing are torn down in the middle, since each ends on a different frame.
    for (const bool pingPong : {false, true}) {
        Fresh();
        ASSERT_TRUE(OpenPage({NodeRec(10, T({{"frame_animation", T({{"frames", list}})}}))},
                             {ObjectActionRecord("Animate", 1, 10, 0.5f, {{"pingpong", pingPong}, {"from", 1}, {"to", 3}})}));
        Action<AnimateAction>(1)->Start();
        Frame();
        // Without a running tween the teardown would have nothing to stop and the test would prove
        // nothing.
        ASSERT_NE(Action<AnimateAction>(1)->animationTween, nullptr) << "still playing";
        // The pictures' pool goes first, as it does when the app's objects are destroyed.
        engine::Object::DestroyImmediate(pool);
    }
    // The loop tears a page down only at the start of the next pass, so the last pass needs this
    // call.
    Fresh();
}

}  // namespace
