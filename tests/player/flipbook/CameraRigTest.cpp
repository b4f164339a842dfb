// The camera rig as the player runs it: built under the book's object, stepped by the engine's
// frames, fed by injected input.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerInputModule.h"
#include "foundation/tween/Tween.h"
#include "player/BookContext.h"
#include "player/components/CameraComponent.h"
#include "player/flipbook/CameraControl.h"
#include "player/flipbook/Cover.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using FlipBook::CameraControl;
using FlipBook::CameraView;

constexpr float kFrame = 1.0f / 60.0f;

class CameraRig : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Instance().Reset();
        Tween::Clear();
        engine::Screen::SetSize(1280, 720);
        TweenDriver::Ensure();
        book = engine::Entity::Create("Book");
        cover.progress = 0.0f;
        cover.Update();
        rig = CameraControl::Create(book, &cover, &context);
    }
    void TearDown() override {
        engine::Engine::Instance().Reset();
        Tween::Clear();
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine::Engine::Instance().Step(kFrame);
    }
    Vector3 WrapperAt() const { return rig->cameraWrapper->position(); }

    ViziVuzuza::BookContext context;
    FlipBook::Cover cover;
    engine::Entity* book = nullptr;
    CameraControl* rig = nullptr;
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraRig, ANewBookIsSeenFromAboveAtOnce) {
    EXPECT_EQ(rig->cameraView(), CameraView::Top);
    EXPECT_EQ(context.cameraControl, rig);
    EXPECT_EQ(context.cameraMoving, 0);
    ExpectNear(WrapperAt(), {0.0f, 71.7f, -2.9f}, 1e-3f);
    // Looking straight down with the pages' top edge up the screen.
    ExpectNear(rig->cameraWrapper->forward(), {0.0f, -1.0f, 0.0f}, 1e-4f);
    ExpectNear(rig->cameraWrapper->up(), {0.0f, 0.0f, 1.0f}, 1e-3f);
    ASSERT_NE(rig->rayCamera, nullptr);
    EXPECT_FALSE(rig->rayCamera->orthographic);
    EXPECT_EQ(&rig->rayCamera->transform(), rig->cameraTransform);
}

TEST_F(CameraRig, The3DViewSwingsRoundTheBookInOneSecond) {
    CameraControl::View front;
    ASSERT_TRUE(CameraControl::ViewOf(CameraView::Front, &front));
    ASSERT_TRUE(rig->SetCameraView(CameraView::Front));
    EXPECT_EQ(context.cameraMoving, 1);
    Run(0.5f);
    // Half-way in time is half-way along the ease: on the circle about the orbit centre.
    const Vector3 mid = WrapperAt();
    const Vector3 c = CameraControl::ORBIT_CENTRE;
    CameraControl::View top;
    CameraControl::ViewOf(CameraView::Top, &top);
    const float d0 = Vector3::Distance(top.position, c), d1 = Vector3::Distance(front.position, c);
    EXPECT_NEAR(Vector3::Distance(mid, c), (d0 + d1) * 0.5f, 0.5f);
    EXPECT_EQ(context.cameraMoving, 1);
    Run(0.55f);
    EXPECT_EQ(context.cameraMoving, 0);
    ExpectNear(WrapperAt(), front.position, 1e-2f);
    ExpectNear(rig->lookAt, front.lookAt, 1e-4f);
    EXPECT_FLOAT_EQ(rig->accelerationValue, 1.0f);
    const Vector3 towards = (front.lookAt - front.position).Normalized();
    ExpectNear(rig->cameraWrapper->forward(), towards, 1e-3f);
}

// A camera action holds the rig while it runs; the rig, disabled mid-move, takes back only its
// own move, so the camera still follows the action's camera node, and the action's own end
// brings the counter to 0, not below.
TEST_F(CameraRig, DisablingTheRigKeepsARunningCameraActionsHold) {
    ++context.cameraMoving;  // the camera action
    rig->SetCameraView(CameraView::Front);
    EXPECT_EQ(context.cameraMoving, 2);
    Run(0.2f);
    rig->SetEnabled(false);
    EXPECT_EQ(context.cameraMoving, 1);
    EXPECT_EQ(rig->ownMoves(), 0);
    rig->SetEnabled(true);
    context.cameraMoving = std::max(context.cameraMoving - 1, 0);  // the action ends
    EXPECT_EQ(context.cameraMoving, 0);
    rig->LowerMoving();
    EXPECT_EQ(context.cameraMoving, 0);
}

TEST_F(CameraRig, WhileACameraActionRunsTheCameraEasesToItsNode) {
    const Vector3 node{4.0f, 20.0f, -30.0f};
    const Quaternion turn = Quaternion::Euler(20.0f, 10.0f, 0.0f);
    ++context.cameraMoving;
    context.cameraTargetPosition = node;
    context.cameraTargetRotation = turn;
    engine::Engine::Instance().Step(kFrame);
    // One frame at rate 10: a sixth of the way.
    const Vector3 start{0.0f, 71.7f, -2.9f};
    ExpectNear(rig->internalPosition, start + (node - start) * (10.0f * kFrame), 1e-3f);
    Run(2.0f);
    ExpectNear(rig->cameraTransform->position(), node, 1e-3f);
    EXPECT_GT(std::fabs(Quaternion::Dot(rig->cameraTransform->rotation(), turn)), 0.9999f);
    // Once the action ends the camera stays where it was taken.
    context.cameraMoving = 0;
    context.cameraTargetPosition = {0.0f, 0.0f, 0.0f};
    Run(0.5f);
    ExpectNear(rig->cameraTransform->position(), node, 1e-3f);
}

// The rotator's angles once a steady reading has settled, for readings a device would give.
TEST_F(CameraRig, TheFrontViewTiltsWithTheDeviceWithinItsClamps) {
    rig->SetCameraView(CameraView::Front);
    Run(1.1f);
    const struct {
        const char* name;
        Vector3 reading;
        float turnX, turnY;
    } cases[] = {
        {"flat on the table", {0.0f, 0.0f, -1.0f}, 0.0f, 0.0f},
        {"held at 30 degrees", {0.0f, -0.5f, -0.866f}, 0.0f, 0.0f},
        {"held upright", {0.0f, -1.0f, 0.0f}, -10.0f, 0.0f},
        {"rolled left", {-0.3f, -0.5f, -0.8f}, 0.0f, 9.0f},
        {"rolled right, past the clamp", {0.9f, -0.4f, -0.1f}, 0.0f, -20.0f},
        {"upside down, past the clamp", {0.0f, -2.0f, 0.0f}, -13.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 600; ++i) {
            engine::Input::FeedAcceleration(c.reading);
            engine::Engine::Instance().Step(kFrame);
        }
        const Vector3 angles = rig->cameraRotaion;
        // The smoothed reading holds still within 0.01 of the filtered one, a third of a degree.
        EXPECT_NEAR(angles.x, c.turnX, 0.35f);
        EXPECT_NEAR(angles.y, c.turnY, 0.35f);
        const Vector3 applied = rig->rotator->localEulerAngles();
        EXPECT_NEAR(std::remainder(applied.y - angles.y, 360.0f), 0.0f, 1e-2f);
    }
}

TEST_F(CameraRig, WithoutReadingsTheFrontViewDoesNotTilt) {
    rig->SetCameraView(CameraView::Front);
    Run(3.0f);
    EXPECT_NEAR(rig->cameraRotaion.x, 0.0f, 1e-4f);
    EXPECT_NEAR(rig->cameraRotaion.y, 0.0f, 1e-4f);
}

// The rotator follows the book's centre sideways as the pages move from one side to the other.
TEST_F(CameraRig, TheViewShiftsWithTheBooksCentre) {
    cover.bookProgress = 1.0f;
    cover.Update();
    ASSERT_GT(std::fabs(cover.bookCenter.x), 0.01f);
    engine::Engine::Instance().Step(kFrame);
    EXPECT_NEAR(rig->rotator->localPosition().x, cover.bookCenter.x * 0.25f, 1e-5f);
}

TEST_F(CameraRig, AMouseDragTurnsTheFrontViewButNotThroughAMissingEventSystem) {
    rig->SetCameraView(CameraView::Front);
    Run(1.1f);
    auto drag = [&] {
        engine::Input::InjectMouseButton(0, true, {640.0f, 360.0f});
        engine::Engine::Instance().Step(kFrame);
        for (int i = 1; i <= 10; ++i) {
            engine::Input::FeedMouseMove({640.0f + i * 40.0f, 360.0f});
            engine::Engine::Instance().Step(kFrame);
        }
        const float goal = rig->cameraTargetRotation.y;
        engine::Input::InjectMouseButton(0, false, {1040.0f, 360.0f});
        engine::Engine::Instance().Step(kFrame);
        return goal;
    };
    // No event system: nothing to tell a press on the overlay from one on the book.
    EXPECT_EQ(drag(), 0.0f);
    engine::PointerInputModule::CreateEventSystem();
    // 400 px of 1280 is 31.25 % of the width.
    EXPECT_NEAR(drag(), 31.25f, 1e-3f);
}

// In a player with a 3D book: the switch shows a 3D page from the front and every other page
// from above, and the 3D page's camera node hands the rig its pose as a camera action moves it.
class RigInAPlayer : public PlayerTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        engine::Screen::SetSize(1280, 720);
        using PlayerTest::L;
        using PlayerTest::SceneRec;
        using PlayerTest::T;
        const Value cameraNode = T({{"id", 11},
                                    {"position", Value(DataVector3{0, 0, -10})},
                                    {"components", T({{"camera", T({{"projection", "perspective"}})}})}});
        auto record = T({{"uuid", "book-3d"}, {"type", "3d"}, {"scenes", L({})}}).AsTable();
        record->Get("scenes")->AsList()->Add(SceneRec(1, "read_page"));
        record->Get("scenes")->AsList()->Add(SceneRec(2, "scene3d", {{"nodes", L({cameraNode})}}));
        Open(record);
        ViziVuzuza::BookContext& context = player->bookContext;
        rig = context.cameraControl ? context.cameraControl
                                    : CameraControl::Create(engine::Entity::Create("Rig"), nullptr, &context);
    }
    bool ShowPage(int index) {
        bool done = false;
        player->SwitchToPage(index, [&done] { done = true; });
        return FramesUntil([&] { return done && !player->loading; }, 900);
    }
    CameraControl* rig = nullptr;
};

TEST_F(RigInAPlayer, ThreeDPagesAreSeenFromTheFrontAndOthersFromAbove) {
    ASSERT_TRUE(ShowPage(1));
    EXPECT_EQ(rig->cameraView(), CameraView::Front);
    ASSERT_TRUE(ShowPage(0));
    EXPECT_EQ(rig->cameraView(), CameraView::Top);
}

TEST_F(RigInAPlayer, TheThreeDPagesCameraNodeHandsTheRigItsPose) {
    ASSERT_TRUE(ShowPage(1));
    ViziVuzuza::Scene* page = player->GetCurrentScene();
    ASSERT_NE(page, nullptr);
    ViziVuzuza::Components::CameraComponent* camera = page->sceneCamera;
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera->renderCamera, nullptr) << "a 3D page's perspective camera looks through the book";
    camera->transform().SetPosition({3.0f, 12.0f, -40.0f});
    camera->UpdatePosition();
    ExpectNear(player->bookContext.cameraTargetPosition, {3.0f, 12.0f, -40.0f}, 1e-4f);
    ++player->bookContext.cameraMoving;  // as the camera action holds it
    for (int i = 0; i < 180; ++i) engine::Engine::Instance().Step(kFrame);
    ExpectNear(rig->cameraTransform->position(), {3.0f, 12.0f, -40.0f}, 1e-2f);
    --player->bookContext.cameraMoving;
}

}  // namespace
