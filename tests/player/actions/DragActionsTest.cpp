/*
 * Tests dragging nodes with a finger, either freely towards a drop point or along a path. Drag
 * records are put on a page, touches are injected one frame at a time, and the node's position,
 * sorting shift and collider count are compared with the trace of fired relations. A release often
 * only begins an animation, so many tests check once right after it and again after enough time
 * has passed. Taking the trace empties it, which makes each check cover just the events since the
 * last one. Two tests skip the page and call the depth calculation directly.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerInputModule.h"
#include "player/actions/DragAction.h"
#include "player/actions/DragAndDrop.h"
#include "tests/player/actions/ActionPageFixture.h"

namespace {

using namespace component_test;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using ViziVuzuza::Actions::DragAction;
using ViziVuzuza::Actions::DragAndDrop;
using action_test::kSinkBase;

using action_test::ScreenAt;

class DragActionsTest : public action_test::ActionPageFixture {
protected:
    void SetUp() override {
        ActionPageFixture::SetUp();
        engine::PointerInputModule::CreateEventSystem();
    }
    static Value Square(int id, float x, float y, float size = 2) {
        return NodeRec(id, T({{"mesh", QuadMesh(size, size, "pic")}}), {x, y, 0});
    }
    // A drag record on the nodes, leaving through "Start", "Complete" and "Abort" into the sinks
    // of those names.
    static Value DragRecord(int id, std::initializer_list<int> objects, Vector3 target, float time = 0.5f,
                            std::initializer_list<std::pair<Value, Value>> more = {}) {
        // The sinks must be named in the order Start, Complete, Abort when the page is opened, as
        // OpenDragPage does, since the relations address them by their offset from kSinkBase.
        Value r = T({{"type", "Drag"}, {"id", id}, {"autostart", true}, {"objects", action_test::Ids(objects)},
                     {"target_vector", V3(target.x, target.y, target.z)}, {"min_distance", F(1)}, {"time", F(time)},
                     {"relations", L({Relation(kSinkBase, "Start", "In"), Relation(kSinkBase + 1, "Complete", "In"),
                                      Relation(kSinkBase + 2, "Abort", "In")})}});
        // Extra fields are added after the standard ones; the drag area test passes its
        // area_object_id this way.
        for (const auto& [k, v] : more) r.AsTable()->Set(k, v);
        return r;
    }
    Scene* OpenDragPage(std::initializer_list<Value> nodes, std::initializer_list<Value> actions) {
        return OpenPage(nodes, actions, {"Start", "Complete", "Abort"});
    }
    // A finger pressed at one page point, moved in steps to another and lifted there.
    void DragFinger(Vector2 from, Vector2 to, int finger = 0, int steps = 6) {
        // Both points are screen positions, so callers convert page units with ScreenAt first. The
        // last Moved already lands on the end point, which means the release itself adds no
        // movement.
        engine::Input::InjectTouch(finger, TouchPhase::Began, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            engine::Input::InjectTouch(finger, TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / steps));
            Frame();
        }
        engine::Input::InjectTouch(finger, TouchPhase::Ended, to);
        Frame();
    }
    Vector3 At(int node) { return N(node)->entity()->transform().position(); }
};

TEST_F(DragActionsTest, ANodeLetGoNearTheDropPointSettlesThereElseGoesHome) {
    struct Case {
        const char* name;
        float dropX;
        const char* atOnce;
        const char* afterTime;
        Vector3 endsAt;
    };
    // The drop point is at (6, 0); "min_distance" 1 accepts drops within 0.5 of it.
    const std::vector<Case> cases = {
        {"0.4 from the drop point", 5.6f, "Start>In", "Complete>In", {6, 0, 0}},
        {"0.6 from the drop point", 5.4f, "Start>In", "Abort>In", {-4, 0, 0}},
    };
    // Half of min_distance is the limit, so 0.4 settles and 0.6 goes home. Both cases look the
    // same at the release: the outcome is fired only when the 0.5 second animation has ended.
    for (const Case& c : cases) {
        Fresh();
        // Fresh starts the case over, so the event system that SetUp made has to be created again
        // before touches can work.
        engine::PointerInputModule::CreateEventSystem();
        ASSERT_TRUE(OpenDragPage({Square(10, -4, 0)}, {DragRecord(1, {10}, {6, 0, 0})}));
        DragFinger(ScreenAt(-4, 0), ScreenAt(c.dropX, 0));
        EXPECT_EQ(trace.Take(), c.atOnce) << c.name;
        EXPECT_NEAR(At(10).x, c.dropX, 0.05f) << c.name << ": the node is where it was let go";
        // The raised sorting order lasts through the settling or the way home, not just while the
        // finger is down.
        EXPECT_EQ(Mesh(10)->shiftSortingOrder, DragAction::kDraggedShift) << c.name;
        Seconds(0.6f);
        EXPECT_EQ(trace.Take(), c.afterTime) << c.name;
        EXPECT_NEAR(At(10).x, c.endsAt.x, 1e-3f) << c.name;
        EXPECT_NEAR(At(10).y, c.endsAt.y, 1e-3f) << c.name;
        EXPECT_EQ(Mesh(10)->shiftSortingOrder, 0) << c.name << ": drawn among its neighbours again";
    }
}

TEST_F(DragActionsTest, AfterAValidDropTheNodeNoLongerListensForTheFinger) {
    ASSERT_TRUE(OpenDragPage({Square(10, -4, 0)}, {DragRecord(1, {10}, {6, 0, 0})}));
    EXPECT_EQ(Mesh(10)->ColliderReferenceCount(), 1);
    DragFinger(ScreenAt(-4, 0), ScreenAt(6, 0));
    // The collider is given up at the release, before the node has settled, so a new touch cannot
    // grab it on the way.
    EXPECT_EQ(Mesh(10)->ColliderReferenceCount(), 0) << "released at the drop";
    Seconds(0.6f);
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
    // This second drag starts right on the settled node, and neither a Start nor a movement may
    // follow.
    DragFinger(ScreenAt(6, 0), ScreenAt(0, 0));
    EXPECT_NEAR(At(10).x, 6, 1e-3f) << "a settled node stays put";
    EXPECT_EQ(trace.Take(), "");
}

TEST_F(DragActionsTest, LeavingThePageWhileANodeSettlesFiresNothingLater) {
    struct Case {
        const char* name;
        float dropX;
    };
    // Against the drop point at 6, a release at 6.2 is 0.2 away and settles, while one at 2.0 is 4
    // away and goes home. This covers both animations.
    for (const Case& c : {Case{"settling on the drop point", 6.2f}, Case{"going home", 2.0f}}) {
        Fresh();
        engine::PointerInputModule::CreateEventSystem();
        Scene* page = OpenDragPage({Square(10, -4, 0)}, {DragRecord(1, {10}, {6, 0, 0}, 1.0f)});
        ASSERT_TRUE(page);
        DragFinger(ScreenAt(-4, 0), ScreenAt(c.dropX, 0));
        EXPECT_EQ(trace.Take(), "Start>In") << c.name;
        // Leaving after 0.3 of the 1 second animation catches the node in between. The later wait
        // of 1.5 seconds would be long enough for the rest to play out if it were still running.
        Seconds(0.3f);
        page->StopPlaying();
        // The position is read after the page has stopped, so the comparison below shows any later
        // movement.
        const float x = At(10).x;
        Seconds(1.5f);
        EXPECT_EQ(trace.Take(), "") << c.name << ": no completion or abort from a page already left";
        EXPECT_FLOAT_EQ(At(10).x, x) << c.name << ": the animation stopped where it was";
        EXPECT_EQ(Mesh(10)->shiftSortingOrder, 0) << c.name;
        EXPECT_EQ(Mesh(10)->ColliderReferenceCount(), 0) << c.name;
    }
}

TEST_F(DragActionsTest, TheDragAreaHoldsTheNodeAndAMissedDropAbortsAtOnce) {
    // The area is 8 x 8 round the start: dragging to x = 10 stops at its edge, x = 4.
    ASSERT_TRUE(OpenDragPage({Square(10, 0, 0), TapZoneNode(20, 8, 8)},
                             {DragRecord(1, {10}, {0, 8, 0}, 0.5f, {{"area_object_id", 20}})}));
    // The limit applies to the node's middle: it stops at 4 although the 2 wide square then sticks
    // out to 5. The drop point at (0, 8) is far from there, so the release is a miss.
    DragFinger(ScreenAt(0, 0), ScreenAt(10, 0), 0, 10);
    // No time has passed since the release, so Abort did not wait for an animation, unlike a miss
    // without an area.
    EXPECT_EQ(trace.Take(), "Start>In, Abort>In");
    EXPECT_NEAR(At(10).x, 4, 1e-3f);
    Seconds(1);
    EXPECT_NEAR(At(10).x, 4, 1e-3f) << "with an area a missed drop leaves the node where it is";
    EXPECT_EQ(trace.Take(), "");
}

TEST_F(DragActionsTest, TwoDragsOnOneNodeEachTakeTheirOwnDropPoint) {
    // The second drag has only its Complete relation, leading to the fourth sink, so the trace
    // tells which of the two actions accepted the drop.
    ASSERT_TRUE(OpenPage({Square(10, 0, 0)},
                         {DragRecord(1, {10}, {-6, 0, 0}),
                          T({{"type", "Drag"}, {"id", 2}, {"autostart", true}, {"objects", action_test::Ids({10})},
                             {"target_vector", V3(6, 0, 0)}, {"time", F(0.5f)},
                             {"relations", L({Relation(kSinkBase + 3, "Complete", "In")})}})},
                         {"Start", "Complete", "Abort", "Second"}));
    DragFinger(ScreenAt(0, 0), ScreenAt(6, 0));
    Seconds(0.6f);
    // The first action's drop point is 12 units away, yet it fires no Abort, because the node was
    // taken by the other drag.
    EXPECT_EQ(trace.Take(), "Start>In, Second>In") << "the second action's drop point took the node";
    EXPECT_NEAR(At(10).x, 6, 1e-3f);
}

TEST_F(DragActionsTest, ASecondFingerCannotTakeOverADrag) {
    ASSERT_TRUE(OpenDragPage({Square(10, 0, 0)}, {DragRecord(1, {10}, {6, 0, 0})}));
    engine::Input::InjectTouch(0, TouchPhase::Began, ScreenAt(0, 0));
    Frame();
    engine::Input::InjectTouch(0, TouchPhase::Moved, ScreenAt(2, 0));
    Frame();
    // The second finger goes down on the node while the first still holds it at x = 2, then moves
    // 5 units up. If it took over, y would follow it.
    engine::Input::InjectTouch(1, TouchPhase::Began, ScreenAt(2, 0));
    Frame();
    engine::Input::InjectTouch(1, TouchPhase::Moved, ScreenAt(2, 5));
    Frame();
    EXPECT_NEAR(At(10).x, 2, 0.05f);
    EXPECT_NEAR(At(10).y, 0, 0.05f) << "the second finger moved nothing";
    EXPECT_EQ(trace.Take(), "Start>In");
}

TEST_F(DragActionsTest, StoppingDuringTheWayHomeStopsThereWithoutAbort) {
    ASSERT_TRUE(OpenDragPage({Square(10, -4, 0)}, {DragRecord(1, {10}, {6, 0, 0}, 1.0f)}));
    DragFinger(ScreenAt(-4, 0), ScreenAt(2, 0));
    // Drops the Start event of the drag, so that the last check sees just what comes after Stop.
    trace.Take();
    Seconds(0.3f);
    Action<DragAction>(1)->Stop();
    const float x = At(10).x;
    // Strictly between home at -4 and the release at 2: the way back had begun and was cut short.
    EXPECT_GT(x, -4);
    EXPECT_LT(x, 2);
    Seconds(1);
    EXPECT_FLOAT_EQ(At(10).x, x);
    EXPECT_EQ(trace.Take(), "");
}

TEST_F(DragActionsTest, ADropPointOnTheStartsLineOfSightGivesAFinitePosition) {
    struct Case {
        const char* name;
        Vector3 start, end, rayOrigin;
    };
    const Vector3 camera(0, 0, -10);
    // Seen from the camera, the start lies along (1, 1, 10) and the far drop point along (2, 2,
    // 20), which is the same direction. There is then no angle between the two by which to measure
    // the finger's progress, and a plain division by it would not give a finite number.
    const std::vector<Case> cases = {
        {"drop behind the start", {1, 1, 0}, {2, 2, 10}, {0, 0, -10}},
        {"drop at the start", {1, 1, 0}, {1, 1, 0}, {0, 0, -10}},
        {"finger on that line", {1, 1, 0}, {2, 2, 10}, {0, 0, -10}},
    };
    for (const Case& c : cases) {
        const Vector3 towardsStart = (c.start - camera).Normalized();
        const Vector3 p = DragAndDrop::GrabbedPoint(camera, c.rayOrigin, towardsStart, c.start, c.end);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.name;
        // The distance to keep is that from the camera to (1, 1, 0), the square root of 102 or
        // about 10.1.
        EXPECT_NEAR((p - camera).Magnitude(), (c.start - camera).Magnitude(), 1e-3f) << c.name << ": start depth kept";
    }
}

TEST_F(DragActionsTest, DepthSlidesFromTheStartsToTheDropPointsAsTheFingerMoves) {
    const Vector3 camera(0, 0, -10), start(-4, 0, 0), end(4, 0, 10);
    // Depth here means the distance from the camera, not z. The start is about 10.8 away and the
    // drop point about 20.4.
    auto depthAt = [&](Vector3 towards) {
        return (DragAndDrop::GrabbedPoint(camera, camera, (towards - camera).Normalized(), start, end) - camera).Magnitude();
    };
    EXPECT_NEAR(depthAt(start), (start - camera).Magnitude(), 1e-3f);
    EXPECT_NEAR(depthAt(end), (end - camera).Magnitude(), 1e-3f);
    const float near = depthAt(start + (end - start) * 0.2f);
    EXPECT_GT(near, (start - camera).Magnitude());
    EXPECT_LT(near, (end - camera).Magnitude());
    // The midpoint (0, 0, 5) is itself only 15 from the camera, so the expected 20.4 shows that
    // the full drop depth applies well before the finger gets to the drop point.
    EXPECT_NEAR(depthAt((start + end) * 0.5f), (end - camera).Magnitude(), 1e-3f) << "the drop depth is reached half way";
}

}  // namespace

namespace {

// --- Drags along a path ---

class DragPathTest : public DragActionsTest {
protected:
    // A straight path from (-6, 0) to (6, 0) on node 30, and a node to pull along it.
    Scene* OpenPathPage(bool pingpong, bool withPath = true) {
        // The square is placed at (0, 5), away from the path, so finding it at (-6, 0) later
        // proves that the action moved it. With a plain node in place of the path it stays at (0,
        // 5).
        Value path = withPath ? NodeRec(30, T({{"spline", T({{"points", L({V3(-6, 0, 0), V3(6, 0, 0)})}})}}))
                              : action_test::PlainNode(30);
        return OpenDragPage({Square(10, 0, 5), path},
                            {T({{"type", "DragPath"}, {"id", 1}, {"autostart", true}, {"object", 30},
                                {"objects", action_test::Ids({10})}, {"offset", true}, {"speed", F(10)},
                                {"pingpong", pingpong}, {"min_distance", F(1)},
                                {"relations", L({Relation(kSinkBase, "Start", "In"), Relation(kSinkBase + 1, "Complete", "In"),
                                                 Relation(kSinkBase + 2, "Abort", "In")})}})});
    }
    // The finger pulls along the page in small steps, without letting go.
    void Pull(float fromX, float toX) {
        // One step per quarter unit: a pull from -6 to 2 takes 32 frames. The node follows at a
        // limited speed, so a single large jump of the finger would not test the same thing.
        const int steps = static_cast<int>(std::fabs(toX - fromX) / 0.25f);
        for (int i = 1; i <= steps; ++i) {
            engine::Input::InjectTouch(0, TouchPhase::Moved, ScreenAt(fromX + (toX - fromX) * i / steps, 0));
            Frame();
        }
    }
};

TEST_F(DragPathTest, TheFingerPullsTheNodeAlongThePathAndOnlyForwardsWithoutPingPong) {
    struct Case {
        bool pingpong;
        float backAt;
    };
    // The finger goes from 2 back to -1 in both cases. Without pingpong the node must stay at 2;
    // with it, it must return to -1.
    for (const Case& c : {Case{false, 2}, Case{true, -1}}) {
        Fresh();
        engine::PointerInputModule::CreateEventSystem();
        ASSERT_TRUE(OpenPathPage(c.pingpong));
        EXPECT_NEAR(At(10).x, -6, 1e-3f) << "put at the path's start";
        EXPECT_NEAR(At(10).y, 0, 1e-3f);
        engine::Input::InjectTouch(0, TouchPhase::Began, ScreenAt(-6, 0));
        Frame();
        Pull(-6, 2);
        Frame();
        EXPECT_NEAR(At(10).x, 2, 0.3f) << c.pingpong;
        EXPECT_NEAR(At(10).y, 0, 1e-3f) << "on the path";
        // The finger has not been lifted since the press, so this is the same drag changing
        // direction.
        Pull(2, -1);
        Frame();
        EXPECT_NEAR(At(10).x, c.backAt, 0.3f) << (c.pingpong ? "back along the path" : "never back");
        engine::Input::InjectTouch(0, TouchPhase::Ended, ScreenAt(-1, 0));
        Frame();
        Seconds(1);
        // Start appears once for the whole drag, and the wait of a second shows that no delayed
        // Complete or Abort follows the release.
        EXPECT_EQ(trace.Take(), "Start>In") << "letting go neither completes nor aborts";
        EXPECT_NEAR(At(10).x, c.backAt, 0.3f) << "and leaves the node where it is";
    }
}

TEST_F(DragPathTest, WithoutAPathTheNodeDragsFreelyAndLettingGoDoesNothing) {
    ASSERT_TRUE(OpenPathPage(false, false));
    // The touch has to begin at (0, 5), where the square still is. It then follows the finger in
    // both directions, down as well as sideways.
    DragFinger(ScreenAt(0, 5), ScreenAt(3, 2));
    EXPECT_NEAR(At(10).x, 3, 0.05f);
    EXPECT_NEAR(At(10).y, 2, 0.05f);
    Seconds(1);
    EXPECT_EQ(trace.Take(), "Start>In");
}

}  // namespace
