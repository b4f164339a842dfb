#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerInputModule.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using engine::EventTriggerType;
using engine::Vector2;

// The screen is 1280 x 720; scene cameras at zoom 1 see 14.5 units above and below the centre,
// so a unit is 720 / 29 pixels.
constexpr float kPixelsPerUnit = 720.0f / 29.0f;
Vector2 ScreenAt(float x, float y) { return {640 + x * kPixelsPerUnit, 360 + y * kPixelsPerUnit}; }

class TouchRoutingTest : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        engine::PointerInputModule::CreateEventSystem();
    }

    // A unit square mesh node at (x, y, z) in its scene with the given render order.
    static Value Square(int id, float x, float y, float z = 0, int renderOrder = 0, float size = 2) {
        return NodeRec(id, T({{"mesh", QuadMesh(size, size, "pic")}}), {x, y, z}, renderOrder);
    }
    static Value SceneOf(int id, const char* type, std::initializer_list<Value> nodes) {
        Value list = L({CameraNode(id + 50)});
        for (const Value& n : nodes) list.AsList()->Add(n);
        return SceneRec(id, type, {{"nodes", list}});
    }
    // Every mesh node of the book writes its record id when it is clicked.
    void ListenToEveryMesh() {
        for (Scene* scene : player->project->scenes)
            scene->ChildrenEnumerator([this](ViziVuzuza::BaseBehaviour* b) {
                if (!b->meshComponent) return;
                const int id = b->id;
                b->meshComponent->AddEvent(EventTriggerType::PointerClick, this,
                                           [this, id](engine::PointerEventData&) { clicks.push_back(id); });
            });
    }
    // A finger goes down and up at the point; the ids clicked in between.
    std::vector<int> Tap(Vector2 at) {
        clicks.clear();
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, at);
        Frame();
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, at);
        Frame();
        return clicks;
    }
    std::vector<engine::RaycastResult> AskRaycaster(int sceneId, Vector2 at) {
        engine::PointerEventData data(engine::EventSystem::current());
        data.position = at;
        std::vector<engine::RaycastResult> results;
        player->project->references.GetScene(sceneId)->sceneCamera->raycaster->Raycast(data, results);
        return results;
    }

    std::vector<int> clicks;
};

TEST_F(TouchRoutingTest, ATapThroughOverlappingMeshesReachesTheHigherSortingOrder) {
    ASSERT_TRUE(Open(Book({SceneOf(100, "scene2d", {Square(10, 0, 0, 0, 1), Square(11, 0.5f, 0, 0, 2),
                                                    Square(12, -0.5f, 0, -1, 0)})})));
    Scene* page = player->project->references.GetScene(100);
    Show(page);
    ListenToEveryMesh();
    Frame();
    EXPECT_EQ(Tap(ScreenAt(0.2f, 0)), std::vector<int>{11}) << "render order 2 is drawn and touched first";
    EXPECT_EQ(Tap(ScreenAt(-1.2f, 0)), std::vector<int>{12}) << "only the nearer, low one lies here";
    EXPECT_EQ(Tap(ScreenAt(-0.7f, 0)), std::vector<int>{10}) << "order 1 above the order 0 mesh";
    EXPECT_EQ(Tap(ScreenAt(5, 5)), std::vector<int>{});

    // The raycaster reports by sorting order as the renderers were last numbered.
    Mesh(10)->SetRendererSortingOrder(31995);
    Mesh(11)->SetRendererSortingOrder(31990);
    const auto results = AskRaycaster(100, ScreenAt(0.7f, 0));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].sortingOrder, 31995);
    EXPECT_EQ(results[0].entity.get(), N(10)->entity());
    EXPECT_EQ(results[1].sortingOrder, 31990);
    EXPECT_EQ(results[0].index, 0);
    EXPECT_EQ(results[1].index, 1);
    EXPECT_NEAR(results[0].distance, 9.7f, 1e-3f) << "from the near plane";
    EXPECT_EQ(results[0].screenPosition, ScreenAt(0.7f, 0));
}

TEST_F(TouchRoutingTest, OnlyTheOverlayThePageAndTheOpenPopupAnswer) {
    // Each scene has one mesh at its own spot; the overlay's popup's at the top. The popup's camera
    // sees more of its world (zoom 17.5), so its mesh is larger.
    ASSERT_TRUE(Open(Book({SceneOf(1, "hud", {Square(2, -8, 0)}), SceneOf(100, "scene2d", {Square(101, 0, 0)}),
                           SceneOf(200, "popup", {Square(201, 8, 0, 0, 0, 4)}), SceneOf(300, "hud_popup", {Square(301, 0, 8)})})));
    Project* project = player->project;
    Show(project->hudScene);
    Show(project->hudPopupScene);
    Show(project->references.GetScene(100));
    ListenToEveryMesh();
    Frame();
    struct Case {
        const char* name;
        bool popupOpen;
        Vector2 at;
        std::vector<int> clicked;
    };
    const std::vector<Case> cases = {
        {"overlay", false, ScreenAt(-8, 0), {2}},
        {"page", false, ScreenAt(0, 0), {101}},
        {"overlay's popup", false, ScreenAt(0, 8), {301}},
        {"closed popup", false, ScreenAt(8, 0), {}},
        {"open popup", true, ScreenAt(8, 0), {201}},
        {"overlay behind an open popup", true, ScreenAt(-8, 0), {}},
        {"page behind an open popup", true, ScreenAt(0, 0), {}},
        {"overlay's popup over an open popup", true, ScreenAt(0, 8), {301}},
    };
    for (const Case& c : cases) {
        Scene* popup = project->references.GetScene(200);
        if (c.popupOpen && player->currentPopup != popup) {
            Show(popup, true);
            ListenToEveryMesh();
        }
        EXPECT_EQ(Tap(c.at), c.clicked) << c.name;
    }
}

TEST_F(TouchRoutingTest, MeshesOfAnotherSceneAreNotReported) {
    ASSERT_TRUE(Open(Book({SceneOf(100, "scene2d", {Square(101, 0, 0)}), SceneOf(400, "scene2d", {Square(401, 5, 0)})})));
    Show(player->project->references.GetScene(100));
    // The other page is active (as during a page turn) but is not the current one.
    Scene* other = player->project->references.GetScene(400);
    other->PreparePlaying();
    other->entity()->SetActive(true);
    ListenToEveryMesh();
    Frame();
    const engine::Ray ray = player->project->references.GetScene(100)->sceneCamera->renderCamera->ScreenPointToRay(
        engine::Vector3(ScreenAt(5, 0).x, ScreenAt(5, 0).y, 0));
    ASSERT_TRUE(engine::Physics::Raycast(ray)) << "the ray does meet the other page's mesh";
    EXPECT_TRUE(AskRaycaster(100, ScreenAt(5, 0)).empty());
    EXPECT_EQ(Tap(ScreenAt(5, 0)), std::vector<int>{});
}

TEST_F(TouchRoutingTest, AtMostEightHitsAlongOneRayAreConsidered) {
    std::vector<Value> stack;
    Value list = L({CameraNode(101)});
    // Nine meshes one behind the other; the farthest has the highest order but is the ninth hit.
    for (int i = 0; i < 9; ++i) list.AsList()->Add(Square(110 + i, 0, 0, static_cast<float>(i), i == 8 ? 50 : 1));
    ASSERT_TRUE(Open(Book({SceneRec(100, "scene2d", {{"nodes", list}})})));
    Show(player->project->references.GetScene(100));
    ListenToEveryMesh();
    Frame();
    const auto results = AskRaycaster(100, ScreenAt(0, 0));
    EXPECT_EQ(results.size(), 8u);
    for (const auto& r : results) EXPECT_NE(r.entity.get(), N(118)->entity());
}

TEST_F(TouchRoutingTest, TouchesCanBeWithheld) {
    ASSERT_TRUE(Open(Book({SceneOf(100, "scene2d", {Square(101, 0, 0)})})));
    Show(player->project->references.GetScene(100));
    ListenToEveryMesh();
    Frame();
    struct Case {
        const char* name;
        bool touches;
        bool loading;
        std::vector<int> clicked;
    };
    const Case cases[] = {
        {"normally", true, false, {101}},
        {"book touches off", false, false, {}},
        {"while a switch runs", true, true, {}},
    };
    for (const Case& c : cases) {
        PhysicsRaycaster2D::touchesEnabled = c.touches;
        player->loading = c.loading;
        EXPECT_EQ(Tap(ScreenAt(0, 0)), c.clicked) << c.name;
    }
    PhysicsRaycaster2D::touchesEnabled = true;
    player->loading = false;
}

TEST_F(TouchRoutingTest, APressOnTheOverlayHoldsItsTouchDownUntilRelease) {
    ASSERT_TRUE(Open(Book({SceneOf(1, "hud", {Square(2, -8, 0)}), SceneOf(100, "scene2d", {Square(101, 0, 0)})})));
    Show(player->project->hudScene);
    Show(player->project->references.GetScene(100));
    ListenToEveryMesh();
    Frame();
    CameraComponent* overlay = player->project->hudScene->sceneCamera;
    struct Case {
        const char* name;
        Vector2 at;
        bool heldWhilePressed;
    };
    const Case cases[] = {
        {"on an overlay button", ScreenAt(-8, 0), true},
        // The overlay is asked before the page (its camera is in front), so the page's hit is not
        // yet known to it.
        {"on the page", ScreenAt(0, 0), false},
        {"on nothing", ScreenAt(8, 8), false},
    };
    for (const Case& c : cases) {
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, c.at);
        Frame();
        EXPECT_EQ(overlay->isTouchDown, c.heldWhilePressed) << c.name;
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, c.at);
        Frame();
        EXPECT_FALSE(overlay->isTouchDown) << c.name;
    }
}

}  // namespace
