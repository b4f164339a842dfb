/*
 * Renders small scenes into a NullBackend, which records views, draws and released resources
 * instead of drawing, and checks what was recorded. Add creates a quad with its own material and
 * stores its renderer's id under a name, so Drawn can turn the recorded draws into a readable
 * list. The tests cover the sorting keys, camera order and culling, which renderers are skipped,
 * submeshes, extra draw sources and sorting layers. RenderSystem and Engine are shared singletons,
 * so the fixture resets the engine and installs a new backend for each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawSource.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SortingLayer.h"
#include "tests/engine/render/RenderTestScene.h"

namespace engine {
namespace {

class DrawOrderTest : public testing::Test {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        auto backend = std::make_unique<NullBackend>();
        // RenderSystem takes ownership on the next line, so the plain pointer is saved first. It
        // can be read until TearDown replaces the backend.
        null = backend.get();
        RenderSystem::Instance().SetBackend(std::move(backend));
        RenderSystem::Instance().SetFrameSize(200, 100);
    }
    void TearDown() override { RenderSystem::Instance().SetBackend(nullptr); }

    // Names of the renderers drawn in the last frame, in order, for one camera (0: every pass).
    std::vector<std::string> Drawn(int cameraId = 0) const {
        // The lookup uses names.at, which throws for a source that was never registered, so an
        // unexpected draw fails the test instead of being overlooked. Overlay draws are recorded
        // with camera id 0 as well, but passing 0 here returns all passes and not just theirs.
        std::vector<std::string> out;
        for (const auto& d : null->draws())
            if (cameraId == 0 || d.cameraId == cameraId) out.push_back(names.at(d.sourceId));
        return out;
    }
    Entity* Add(const std::string& name, int queue, float z, int order = 0, const char* layer = nullptr) {
        // The render queue belongs to the material, so a quad gets one of its own. Sharing a
        // material would change the queue of quads added earlier.
        Material* m = scene.NewMaterial("Engine/Transparent");
        m->SetRenderQueue(queue);
        Entity* e = scene.Draw(name, quad, m, {0, 0, z}, order);
        if (layer) e->GetBehaviour<MeshRenderer>()->SetSortingLayerName(layer);
        // Draws carry the renderer's instance id as their source id, not the entity's, so that is
        // the key to store.
        names[e->GetBehaviour<MeshRenderer>()->GetInstanceID()] = name;
        return e;
    }

    // Must stay above quad, whose initialiser calls scene.Quad(), because members are initialised
    // in the order they are declared.
    test::RenderTestScene scene;
    // Made once per test and used again after the engine resets inside a test, so it must not
    // depend on any entity.
    Mesh* quad = scene.Quad();
    NullBackend* null = nullptr;
    std::map<int, std::string> names;
};

struct Item {
    const char* name;
    int queue;
    float z;
    int order;
    // Null leaves the renderer on its default sorting layer.
    const char* layer;
};

struct OrderCase {
    const char* what;
    std::vector<Item> items;
    std::vector<std::string> expected;
};

TEST_F(DrawOrderTest, DrawsInTheOrderTheSortingRulesGive) {
    // Added once, ahead of the loop, and still looked up by name after the engine resets that
    // follow.
    SortingLayer::Add("Front");
    // Taken together the cases give this precedence: opaque queues before transparent ones, with
    // the border between 2499 and 2500, and among transparent draws the sorting layer, the sorting
    // order, the render queue and the distance, with ties kept in the order of enabling. Apart
    // from that tie, the items are listed in a different order from the expected one, so insertion
    // order alone cannot pass.
    const OrderCase cases[] = {
        {"transparent back to front", {{"near", 3000, 1, 0, nullptr}, {"far", 3000, 5, 0, nullptr}, {"mid", 3000, 3, 0, nullptr}},
         {"far", "mid", "near"}},
        {"opaque front to back", {{"near", 2000, 1, 0, nullptr}, {"far", 2000, 5, 0, nullptr}, {"mid", 2000, 3, 0, nullptr}},
         {"near", "mid", "far"}},
        {"opaque queues first, whatever their sorting order", {{"glass", 3000, 1, -100, nullptr}, {"wall", 2000, 1, 100, nullptr}},
         {"wall", "glass"}},
        {"queue 2499 counts as opaque, 2500 does not", {{"2500", 2500, 1, 0, nullptr}, {"2499", 2499, 9, 0, nullptr}},
         {"2499", "2500"}},
        {"sorting order beats distance", {{"order 2, far", 3000, 9, 2, nullptr}, {"order 1, near", 3000, 1, 1, nullptr}},
         {"order 1, near", "order 2, far"}},
        {"sorting layer beats sorting order", {{"front layer", 3000, 1, -5, "Front"}, {"default layer", 3000, 1, 10, nullptr}},
         {"default layer", "front layer"}},
        {"render queue after sorting order", {{"2900", 2900, 1, 0, nullptr}, {"2800", 2800, 1, 0, nullptr}, {"3000, order -1", 3000, 1, -1, nullptr}},
         {"3000, order -1", "2800", "2900"}},
        {"equal keys keep the order renderers were enabled", {{"first", 3000, 2, 0, nullptr}, {"second", 3000, 2, 0, nullptr}, {"third", 3000, 2, 0, nullptr}},
         {"first", "second", "third"}},
    };
    for (const OrderCase& c : cases) {
        // Removes the previous case's entities and camera, so a camera has to be made again for
        // each case. The names go too, as their renderers no longer exist.
        Engine::Instance().Reset();
        names.clear();
        scene.OrthoCamera("camera");
        for (const Item& i : c.items) Add(i.name, i.queue, i.z, i.order, i.layer);
        RenderSystem::Instance().Render();
        EXPECT_EQ(Drawn(), c.expected) << c.what;
    }
}

TEST_F(DrawOrderTest, PerspectiveCamerasSortTransparentDrawsByDistanceFromTheEye) {
    Entity* e = Entity::Create("eye");
    e->transform().SetLocalPosition({0, 0, -10});
    e->AddBehaviour<Camera>();
    // Same depth along the view axis, different distance from the eye.
    Add("off axis", 3000, 0, 0)->transform().SetLocalPosition({8, 0, 0});
    Add("on axis", 3000, 0, 0)->transform().SetLocalPosition({0, 0, 0});
    RenderSystem::Instance().Render();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"off axis", "on axis"}));
}

TEST_F(DrawOrderTest, CamerasDrawByDepthEachOnlyItsLayers) {
    // The numbers are the view size, the camera depth and the mask of layers it sees. The cameras
    // are created in the order 2, -1, 0, so the expected order of views can come only from sorting
    // by depth.
    Camera* late = scene.OrthoCamera("late", 5, 2, 1u << 1);
    Camera* early = scene.OrthoCamera("early", 5, -1, 1u << 0);
    Camera* middle = scene.OrthoCamera("middle", 5, 0, 0xffffffffu);
    Add("layer 0", 3000, 0);
    Add("layer 1", 3000, 0)->layer = 1;
    RenderSystem::Instance().Render();

    std::vector<int> views;
    for (const auto& v : null->views()) views.push_back(v.cameraId);
    EXPECT_EQ(views, (std::vector<int>{early->GetInstanceID(), middle->GetInstanceID(), late->GetInstanceID()}));
    EXPECT_EQ(Drawn(early->GetInstanceID()), (std::vector<std::string>{"layer 0"}));
    EXPECT_EQ(Drawn(middle->GetInstanceID()), (std::vector<std::string>{"layer 0", "layer 1"}));
    EXPECT_EQ(Drawn(late->GetInstanceID()), (std::vector<std::string>{"layer 1"}));
    // The list of cameras is in drawing order too, not in the order of creation.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{early, middle, late}));
}

TEST_F(DrawOrderTest, CamerasOfEqualDepthKeepTheOrderTheyWereEnabled) {
    Camera* a = scene.OrthoCamera("a");
    Camera* b = scene.OrthoCamera("b");
    // Disabling and enabling again moves the camera to the end of its depth group, so a, although
    // created first, now draws after b.
    a->SetEnabled(false);
    a->SetEnabled(true);  // now enabled after b
    RenderSystem::Instance().Render();
    ASSERT_EQ(null->views().size(), 2u);
    EXPECT_EQ(null->views()[0].cameraId, b->GetInstanceID());
    EXPECT_EQ(null->views()[1].cameraId, a->GetInstanceID());
}

TEST_F(DrawOrderTest, ClearFlagsAndTargetsReachTheBackend) {
    RenderTexture target(32, 32);
    Camera* solid = scene.OrthoCamera("solid", 5, 0);
    Camera* depthOnly = scene.OrthoCamera("depth", 5, 1);
    depthOnly->clearFlags = CameraClearFlags::Depth;
    depthOnly->SetTargetTexture(&target);
    Camera* nothing = scene.OrthoCamera("nothing", 5, 2);
    nothing->clearFlags = CameraClearFlags::Nothing;
    RenderSystem::Instance().Render();
    ASSERT_EQ(null->views().size(), 3u);
    const auto& v = null->views();
    // The first camera keeps its default flags and clears both colour and depth.
    EXPECT_TRUE(v[0].clearColor && v[0].clearDepth);
    EXPECT_EQ(v[0].cameraId, solid->GetInstanceID());
    EXPECT_TRUE(!v[1].clearColor && v[1].clearDepth);
    EXPECT_EQ(v[1].targetId, target.GetInstanceID());
    EXPECT_TRUE(!v[2].clearColor && !v[2].clearDepth);
    // A target id of 0 stands for the screen, in contrast to the texture's id in the view before.
    EXPECT_EQ(v[2].targetId, 0);
}

TEST_F(DrawOrderTest, OnlyEnabledRenderersOfActiveEntitiesWithLiveMaterialsDraw) {
    scene.OrthoCamera("camera");
    Add("shown", 3000, 0);
    // From here on each quad breaks a single condition and is otherwise drawable, so an extra name
    // in the result points to the check that failed.
    Add("disabled", 3000, 0)->GetBehaviour<MeshRenderer>()->SetEnabled(false);
    Add("inactive", 3000, 0)->SetActive(false);
    Entity* parent = Entity::Create("parent");
    // This entity is itself active. It is hidden by its parent, so activity has to be judged
    // through the whole chain of parents.
    Add("under an inactive parent", 3000, 0)->SetParent(parent);
    parent->SetActive(false);
    Entity* noMaterial = Add("no material", 3000, 0);
    noMaterial->GetBehaviour<MeshRenderer>()->SetSharedMaterial(nullptr);
    Entity* lostMaterial = Add("lost material", 3000, 0);
    {
        // The material is destroyed when this block ends, before Render runs, while the renderer
        // was still set to use it. Rendering has to notice that the material is gone instead of
        // using the old address.
        auto temporary = std::make_unique<Material>("Engine/Transparent");
        lostMaterial->GetBehaviour<MeshRenderer>()->SetSharedMaterial(temporary.get());
    }
    Entity* noMesh = Add("no mesh", 3000, 0);
    noMesh->GetBehaviour<MeshFilter>()->SetSharedMesh(nullptr);
    RenderSystem::Instance().Render();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"shown"}));
}

TEST_F(DrawOrderTest, EachSubmeshDrawsWithItsOwnMaterial) {
    scene.OrthoCamera("camera");
    // A second quad is needed because the test changes its submeshes, and the fixture's quad is
    // shared.
    Mesh* two = scene.Quad();
    two->SetSubMeshCount(2);
    const int32_t second[] = {0, 2, 3};
    ASSERT_TRUE(two->SetTriangles(std::span<const int32_t>(second), 1));
    Material* a = scene.NewMaterial("Engine/Transparent");
    Material* b = scene.NewMaterial("Engine/Transparent");
    Entity* e = scene.Draw("two", two, a, {0, 0, 0});
    // Materials are matched by position: submesh 0 uses a, submesh 1 uses b.
    Material* both[] = {a, b};
    e->GetBehaviour<MeshRenderer>()->SetSharedMaterials(both);
    RenderSystem::Instance().Render();
    ASSERT_EQ(null->draws().size(), 2u);
    EXPECT_EQ(null->draws()[0].submesh, 0);
    EXPECT_EQ(null->draws()[0].materialId, a->GetInstanceID());
    EXPECT_EQ(null->draws()[1].submesh, 1);
    EXPECT_EQ(null->draws()[1].materialId, b->GetInstanceID());
}

// A stand-in for a UI canvas: hands the frame a quad at a given order.
class OverlayQuad : public DrawSource {
public:
    OverlayQuad(Mesh* mesh, Material* material, int order, int id) : mesh_(mesh), material_(material), order_(order), id_(id) {}
    void CollectDraws(const CameraView& view, DrawList& out) override {
        // Records the camera for the test to check. For an overlay it is null, so a source must
        // not assume that view.camera can be dereferenced.
        seenCamera = view.camera;
        DrawCommand& c = out.Add();
        c.mesh = mesh_;
        c.material = material_;
        c.sortingOrder = order_;
        c.renderQueue = material_->renderQueue();
        // A test has to register this id in names before calling Drawn.
        c.sourceId = id_;
    }
    // Has to match the 1u << 5 masks in the culling test.
    int drawLayer() const override { return 5; }
    // The starting value is a marker that is neither null nor a real camera and must not be
    // dereferenced. It lets a test tell a call with a null camera from no call at all.
    const Camera* seenCamera = reinterpret_cast<const Camera*>(1);

private:
    // The mesh and material are borrowed and must outlive the last frame that collects from this
    // source.
    Mesh* mesh_;
    Material* material_;
    int order_;
    int id_;
};

TEST_F(DrawOrderTest, OverlaySourcesDrawLastInOrderWithoutACamera) {
    Camera* camera = scene.OrthoCamera("camera");
    Add("world", 3000, 0);
    Material* ui = scene.NewMaterial("Engine/UI");
    // The source with the higher order is registered first, so drawing it last shows that overlays
    // are sorted too.
    OverlayQuad top(quad, ui, 10, 9001), bottom(quad, ui, -3, 9002);
    // These ids are picked by hand and must differ from the instance ids of renderers in the same
    // test, or a name would be overwritten.
    names[9001] = "overlay top";
    names[9002] = "overlay bottom";
    RenderSystem::Instance().AddOverlaySource(&top);
    RenderSystem::Instance().AddOverlaySource(&bottom);
    RenderSystem::Instance().Render();
    // The sources are locals registered by address, so they have to be removed before they go out
    // of scope and before another frame is rendered.
    RenderSystem::Instance().RemoveOverlaySource(&top);
    RenderSystem::Instance().RemoveOverlaySource(&bottom);

    EXPECT_EQ(Drawn(), (std::vector<std::string>{"world", "overlay bottom", "overlay top"}));
    EXPECT_EQ(top.seenCamera, nullptr);
    ASSERT_EQ(null->views().size(), 2u);
    EXPECT_EQ(null->views()[0].cameraId, camera->GetInstanceID());
    // The overlays share one extra view after the camera's, recorded with camera id 0.
    EXPECT_EQ(null->views()[1].cameraId, 0);
}

TEST_F(DrawOrderTest, WorldSourcesAreCulledByTheirLayer) {
    scene.OrthoCamera("sees layer 5", 5, 0, 1u << 5);
    // This mask has all bits set except bit 5, so the camera sees everything but the canvas.
    Camera* blind = scene.OrthoCamera("blind to layer 5", 5, 1, ~(1u << 5));
    Material* ui = scene.NewMaterial("Engine/UI");
    OverlayQuad canvas(quad, ui, 0, 9003);
    names[9003] = "canvas";
    RenderSystem::Instance().AddSource(&canvas);
    RenderSystem::Instance().Render();
    RenderSystem::Instance().RemoveSource(&canvas);
    // The list covers both cameras, so a single entry means that the canvas was drawn once, by the
    // camera that sees layer 5.
    ASSERT_EQ(Drawn(), (std::vector<std::string>{"canvas"}));
    EXPECT_TRUE(Drawn(blind->GetInstanceID()).empty());
}

TEST_F(DrawOrderTest, EngineFramesRenderAndDestroyedResourcesReachTheBackend) {
    scene.OrthoCamera("camera");
    Add("quad", 3000, 0);
    // The frame counter belongs to the shared RenderSystem, so the test compares it with its
    // earlier value and does not expect an absolute number.
    const int before = RenderSystem::Instance().renderedFrames();
    // A single engine step renders the frame, without a call to Render.
    Engine::Instance().Step(1.0f / 60);
    EXPECT_EQ(RenderSystem::Instance().renderedFrames(), before + 1);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"quad"}));

    int id = 0;
    {
        Mesh temporary;
        // The id is copied out because the mesh is destroyed at the end of the block. Its
        // destructor is what has to tell the backend that the resource can go.
        id = temporary.GetInstanceID();
    }
    const auto& released = null->released();
    EXPECT_NE(std::find(released.begin(), released.end(), id), released.end());
}

TEST(SortingLayerTest, LayersKeepIdsAndDrawInTheOrderAdded) {
    EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
    const int back = SortingLayer::Add("Test Back");
    const int front = SortingLayer::Add("Test Front");
    // Adding a name again returns its existing id, so callers may repeat Add without creating a
    // second layer.
    EXPECT_EQ(SortingLayer::Add("Test Back"), back);
    // Only the relative order is compared, because layers are static state and another test may
    // already have added some.
    EXPECT_LT(SortingLayer::GetLayerValueFromID(back), SortingLayer::GetLayerValueFromID(front));
    EXPECT_EQ(SortingLayer::IDToName(front), "Test Front");
    // An unknown name gives -1, which cannot be confused with 0, the id of the default layer.
    EXPECT_EQ(SortingLayer::NameToID("no such layer"), -1);
}

}  // namespace
}  // namespace engine
