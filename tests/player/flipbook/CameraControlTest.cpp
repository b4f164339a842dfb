/*
 * Checks the book camera's geometry and its response to drag and tilt, with no engine frames and
 * no book behind it. The static functions for aiming, for the named views and for the orbit are
 * compared with glm or with plain geometry. Other tests drive a bare CameraControl: a view is
 * chosen, StepMove is called by hand, and Tick is then given the time, the tilt reading and the
 * pointer as arguments. DragRig wraps that order for the front view.
 */
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <gtest/gtest.h>

#include "player/flipbook/CameraControl.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using FlipBook::CameraControl;
using FlipBook::CameraView;

TEST(FlipBookCamera, TheCameraLooksAtTheBookAsAnIndependentLookAtDoes) {
    const struct {
        Vector3 eye, target;
    } cases[] = {
        {{0.0f, 71.7f, -2.9f}, {0.0f, 1.7f, 8.0f}},  // steeply down
        {{0.0f, 35.4f, -69.2f}, {0.0f, 11.2f, -2.4f}},
        {{5.0f, 10.0f, 3.0f}, {0.0f, 2.0f, -3.31f}},
        {{-8.0f, 4.0f, -20.0f}, {1.0f, 3.0f, 2.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "eye " << c.eye.x << "," << c.eye.y << "," << c.eye.z);
        Quaternion q = CameraControl::LookAt(c.eye, c.target);
        glm::vec3 dir = glm::normalize(glm::vec3(c.target.x - c.eye.x, c.target.y - c.eye.y, c.target.z - c.eye.z));
        glm::quat peer = glm::quatLookAtLH(dir, glm::vec3(0, 1, 0));
        // glm's constructor takes w first; passed in x, y, z, w order the same numbers would make
        // another rotation.
        glm::quat mine(q.w, q.x, q.y, q.z);
        // The same rotation, whichever sign each side picked.
        EXPECT_NEAR(std::fabs(glm::dot(mine, peer)), 1.0f, 1e-4f);
        Vector3 forward = q * Vector3::forward();
        EXPECT_NEAR(forward.x, dir.x, 1e-4f);
        EXPECT_NEAR(forward.y, dir.y, 1e-4f);
        EXPECT_NEAR(forward.z, dir.z, 1e-4f);
    }
}

// Straight down, +y is parallel to the view and gives no roll: the picture must still come out
// with the pages' top edge up, and the same whichever side of vertical rounding puts the camera.
TEST(FlipBookCamera, TheTopViewShowsThePagesTopEdgeUpWhateverTheRounding) {
    const Vector3 target{0.0f, 1.7f, -2.9f};
    // The peer is given +z as up, since with +y the cross product of up and view would be zero.
    const glm::quat peer = glm::quatLookAtLH(glm::vec3(0, -1, 0), glm::vec3(0, 0, 1));
    // The offsets are tiny against the 70 units of height: 1e-4 tilts the view by about 1.4
    // millionths of a radian. An up rule that changed from one side of vertical to the other would
    // show here as a half turn.
    for (float dz : {0.0f, 1e-5f, -1e-5f, 1e-4f, -1e-4f}) {
        SCOPED_TRACE(testing::Message() << "eye off by " << dz);
        Quaternion q = CameraControl::LookAt({0.0f, 71.7f, -2.9f + dz}, target);
        EXPECT_NEAR(std::fabs(glm::dot(glm::quat(q.w, q.x, q.y, q.z), peer)), 1.0f, 1e-4f);
        Vector3 up = q * Vector3::up();
        EXPECT_NEAR(up.z, 1.0f, 1e-3f);
        Vector3 forward = q * Vector3::forward();
        EXPECT_NEAR(forward.y, -1.0f, 1e-4f);
    }
    // Looking straight up the far edge goes up on the screen instead, as just off vertical.
    Quaternion below = CameraControl::LookAt({0.0f, -5.0f, 0.0f}, {0.0f, 5.0f, 0.0f});
    EXPECT_NEAR((below * Vector3::up()).z, -1.0f, 1e-3f);
}

// Coming down the orbit towards the top view, the picture turns smoothly into it: no half turn
// where the up vector changes rule.
TEST(FlipBookCamera, TheMoveIntoTheTopViewNeverFlipsThePicture) {
    const Vector3 target{0.0f, 1.7f, -2.9f};
    Quaternion last = CameraControl::LookAt({0.0f, 71.7f, -2.9f}, target);
    for (float dz : {1e-6f, 1e-5f, 1e-4f, 1e-3f, 1e-2f, 0.1f, 1.0f}) {
        Quaternion q = CameraControl::LookAt({0.0f, 71.7f, -2.9f - dz}, target);
        // Compares neighbouring views. A picture turned half round about the view axis would bring
        // the dot product near 0, while the largest step, from 0.1 to 1, tilts the view by about
        // 0.013 radians.
        EXPECT_GT(std::fabs(Quaternion::Dot(q, last)), 0.999f) << dz;
        last = q;
    }
}

TEST(FlipBookCamera, TheOrbitMoveKeepsToTheCircleAroundTheBook) {
    CameraControl::View top, front;
    ASSERT_TRUE(CameraControl::ViewOf(CameraView::Top, &top));
    ASSERT_TRUE(CameraControl::ViewOf(CameraView::Front, &front));
    const Vector3 c = CameraControl::ORBIT_CENTRE;
    float d0 = Vector3::Distance(top.position, c), d1 = Vector3::Distance(front.position, c);
    for (float f : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        Vector3 p = CameraControl::OrbitPosition(top.position, front.position, f);
        EXPECT_NEAR(Vector3::Distance(p, c), d0 + (d1 - d0) * f, 1e-3f) << f;
        EXPECT_EQ(p.x, 0.0f);
    }
    // The radius alone would accept any point on the circle, so the end is checked by its
    // coordinates too.
    Vector3 end = CameraControl::OrbitPosition(top.position, front.position, 1.0f);
    EXPECT_NEAR(end.y, front.position.y, 1e-3f);
    EXPECT_NEAR(end.z, front.position.z, 1e-3f);
}

TEST(FlipBookCamera, OnlyAChangeToTopOrFrontStartsAMove) {
    CameraControl rig;
    const struct {
        CameraView view;
        bool moves;
    } steps[] = {{CameraView::Top, true},   {CameraView::Top, false},  {CameraView::None, false},
                 {CameraView::Initial, false}, {CameraView::Front, true}, {CameraView::Front, false}};
    // One rig goes through the whole list, so the order of the steps counts: the second Top is
    // refused because Top is already the view.
    for (const auto& s : steps) EXPECT_EQ(rig.SetCameraView(s.view), s.moves) << static_cast<int>(s.view);
}

TEST(FlipBookCamera, LoweringTheMoveCounterNeverGoesBelowZero) {
    CameraControl rig;
    rig.RaiseMoving();
    rig.LowerMoving();
    rig.LowerMoving();
    EXPECT_EQ(rig.cameraMoving(), 0);
}

// Drives a front-view rig for a while and returns the last rotator angles.
struct DragRig {
    CameraControl rig;
    static constexpr float kWidth = 1280.0f;
    DragRig() {
        rig.SetCameraView(CameraView::Front);
        rig.StepMove(1.0f, 0.0f, 20.0f, 0.0f, 1.0f);
        rig.accCurAngle = 0.0f;
        rig.accTargetAngle = 0.0f;  // no tilt: the drag alone turns the view
    }
    Vector3 Frame(CameraControl::Pointer p) { return rig.Tick(1.0f / 60.0f, nullptr, 0, p, kWidth); }
    // Presses at (400, 300), then jumps to the end point in one frame and holds there, so that the
    // turn can settle over the remaining frames. Both percentages are of the width: 50 across is
    // 640 pixels. The pointer is not released here; a caller that needs that sends its own frame.
    Vector3 Drag(float dxPercent, float dyPercent, int frames = 120, bool overHud = false) {
        CameraControl::Pointer p;
        p.pressed = p.held = true;
        p.overHud = overHud;
        p.position = {400.0f, 300.0f};
        Frame(p);
        p.pressed = false;
        p.position = {400.0f + dxPercent * kWidth / 100.0f, 300.0f + dyPercent * kWidth / 100.0f};
        Vector3 last;
        for (int i = 0; i < frames; ++i) last = Frame(p);
        return last;
    }
};

// Two limits apply sideways: the goal stops at 35 while the view itself stops at 20, so a 50
// percent drag gives 35 and 20, and a 10 percent one gives 10 for both. A vertical drag turns
// about x with the sign reversed.
TEST(FlipBookCamera, ADragTurnsTheFrontViewWithinItsClamps) {
    const struct {
        const char* name;
        float dx, dy;
        float goalY, turnY, turnX;
    } cases[] = {
        {"wide sideways drag", 50.0f, 0.0f, 35.0f, 20.0f, 0.0f},
        {"sideways drag the other way", -40.0f, 0.0f, -35.0f, -20.0f, 0.0f},
        {"small sideways drag", 10.0f, 0.0f, 10.0f, 10.0f, 0.0f},
        {"drag down tilts within 11.5", 0.0f, -40.0f, 0.0f, 0.0f, 11.5f},
        {"drag up tilts within -15", 0.0f, 40.0f, 0.0f, 0.0f, -15.0f},
        {"too short to count", 3.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DragRig d;
        Vector3 turn = d.Drag(c.dx, c.dy);
        EXPECT_NEAR(d.rig.cameraTargetRotation.y, c.goalY, 1e-3f);
        EXPECT_NEAR(turn.y, c.turnY, 0.05f);
        EXPECT_NEAR(turn.x, c.turnX, 0.05f);
    }
}

TEST(FlipBookCamera, APressOnTheHudNeverTurnsTheView) {
    DragRig d;
    Vector3 turn = d.Drag(50.0f, 0.0f, 60, true);
    EXPECT_FALSE(d.rig.isRotDrag);
    EXPECT_EQ(turn.y, 0.0f);
}

TEST(FlipBookCamera, AfterReleaseTheTurnDecaysBackToTheBook) {
    DragRig d;
    d.Drag(20.0f, 0.0f);
    CameraControl::Pointer up;
    up.released = true;
    d.Frame(up);
    // Read after the release frame, so the ratio covers exactly the 60 frames that follow.
    // Shrinking by 3/60 a frame would leave 0.95^60, about 0.046, against about 0.050 for e^-3;
    // the tolerance takes either.
    float before = d.rig.cameraTargetRotation.y;
    for (int i = 0; i < 60; ++i) d.Frame({});
    // One second at rate 3: the goal keeps about e^-3 of itself.
    EXPECT_NEAR(d.rig.cameraTargetRotation.y / before, std::exp(-3.0f), 0.01f);
}

TEST(FlipBookCamera, TheTopViewIgnoresTiltAndDrag) {
    CameraControl rig;
    rig.SetCameraView(CameraView::Top);
    rig.StepMove(1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    Vector3 tilt{0.5f, 0.5f, -1.0f};
    CameraControl::Pointer p;
    p.pressed = p.held = true;
    Vector3 turn;
    for (int i = 0; i < 120; ++i) turn = rig.Tick(1.0f / 60.0f, &tilt, 1, p, 1280.0f);
    EXPECT_FALSE(rig.isRotDrag);
    EXPECT_NEAR(turn.x, 0.0f, 1e-5f);
    EXPECT_NEAR(turn.y, 0.0f, 1e-5f);
}

TEST(FlipBookCamera, WhileTheCameraMovesTheTiltRestsAndNoDragStarts) {
    DragRig d;
    // The front view would otherwise take both the tilt and the drag, so the raised counter is
    // what holds them off here.
    d.rig.RaiseMoving();
    Vector3 tilt{0.5f, 0.5f, -1.0f};
    CameraControl::Pointer p;
    p.pressed = p.held = true;
    d.rig.Tick(1.0f / 60.0f, &tilt, 1, p, 1280.0f);
    EXPECT_EQ(d.rig.targetAcc.x, 0.0f);
    EXPECT_EQ(d.rig.targetAcc.y, 0.0f);
    EXPECT_FALSE(d.rig.isRotDrag);
}

}  // namespace
