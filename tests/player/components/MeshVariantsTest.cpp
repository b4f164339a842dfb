#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/TapZoneComponent.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using engine::EventTriggerType;
using engine::Vector3;
using ViziVuzuza::Components::FrameAnimationComponent;
using ViziVuzuza::Components::TapZoneComponent;

// One frame: a w x h quad centred at (x, 0) drawn with the picture under `key`.
Value FrameRec(float x, float w, float h, const char* key) {
    const float l = x - w / 2, r = x + w / 2, b = -h / 2, t = h / 2;
    return T({{"vertices", Vectors3({{l, b, 0}, {l, t, 0}, {r, t, 0}, {r, b, 0}})},
              {"uv0", Vectors2({{0, 0}, {0, 1}, {1, 1}, {1, 0}})},
              {"indices", L({Ints({0, 1, 2, 0, 2, 3})})},
              {"materials", L({T({{"key", key}})})}});
}

// Three frames: a 2 x 2 quad at x 0 ("a"), a 4 x 2 quad at x 10 ("b"), a 2 x 6 quad at x -10 ("a").
Value ThreeFrames(Value defaultFrame = Value()) {
    Value record = T({{"frames", L({FrameRec(0, 2, 2, "a"), FrameRec(10, 4, 2, "b"), FrameRec(-10, 2, 6, "a")})}});
    if (!defaultFrame.IsNull()) record.AsTable()->Set("default_frame", defaultFrame);
    return record;
}

class MeshVariantsTest : public ComponentFixture {
protected:
    Scene* Page(std::initializer_list<Value> nodes) {
        Project* project = Open(Book({SceneRec(100, "scene2d", {{"nodes", L(nodes)}}), SceneRec(900, "scene2d")}));
        return project ? project->scenes[0] : nullptr;
    }
    FrameAnimationComponent* Frames(int id) { return N(id) ? N(id)->frameAnimationComponent : nullptr; }
    // The collider a ray straight into the page meets at (x, y), or none.
    static engine::Collider* HitAt(float x, float y) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(engine::Ray(Vector3(x, y, -10), Vector3(0, 0, 1)), hit)) return nullptr;
        return hit.collider;
    }
};

// --- Tap zones ---

TEST_F(MeshVariantsTest, AScaledTapZoneTakesTouchesOverItsAreaAndDrawsNothing) {
    Scene* page = Page({TapZoneNode(1, 20, 30)});
    Show(page);
    MeshComponent* zone = Mesh(1);
    ASSERT_TRUE(zone);
    EXPECT_EQ(N(1)->tapZoneComponent, zone) << "the node knows its tap zone";
    EXPECT_TRUE(zone->IsEmpty());
    EXPECT_EQ(zone->meshRenderer, nullptr);
    auto* box = dynamic_cast<engine::BoxCollider*>(zone->meshCollider);
    ASSERT_NE(box, nullptr) << "made with the zone, not on first use";
    EXPECT_EQ(box->size(), Vector3(10, 10, 0.001f));
    EXPECT_FALSE(box->enabled()) << "nobody listens yet";

    int owner = 0;
    zone->AddEvent(EventTriggerType::PointerClick, &owner, [](engine::PointerEventData&) {});
    EXPECT_TRUE(box->enabled()) << "no renderer counts as shown";
    Frame();
    struct Case {
        float x, y;
        bool hit;
    };
    const Case cases[] = {{0, 0, true}, {9.9f, 14.9f, true}, {-9.9f, -14.9f, true}, {10.2f, 0, false}, {0, 15.2f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(HitAt(c.x, c.y) == box, c.hit) << "at (" << c.x << ", " << c.y << ")";

    N(1)->SetOpacity(0);
    EXPECT_FALSE(box->enabled()) << "a hidden zone takes no touches";
    N(1)->SetOpacity(1);
    EXPECT_TRUE(box->enabled());
    page->PreparePlaying();
    EXPECT_FALSE(box->enabled()) << "a reset forgets the listeners";
}

// --- Frame animations ---

TEST_F(MeshVariantsTest, TheDefaultFrameIsClampedAndShownAtEachReset) {
    struct Case {
        const char* name;
        Value defaultFrame;
        float centreX;  // of the frame shown
    };
    const Case cases[] = {
        {"no default: the first", Value(), 0},
        {"7 of three frames: the last", Value(7), -10},
        {"-2: the first", Value(-2), 0},
        {"1", Value(1), 10},
    };
    for (const Case& c : cases) {
        Fresh();
        Scene* page = Page({NodeRec(1, T({{"frame_animation", ThreeFrames(c.defaultFrame)}}))});
        FrameAnimationComponent* f = Frames(1);
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(N(1)->meshComponent, f) << c.name;
        EXPECT_EQ(f->TotalFrames(), 3) << c.name;
        EXPECT_EQ(f->currentFrame, -1) << c.name << ": nothing shown before the page is";
        EXPECT_TRUE(f->mesh->isDynamic()) << c.name;
        EXPECT_NEAR(f->mesh->bounds().center.x, c.centreX, 1e-5f) << c.name << ": the mesh starts on the default";
        Show(page);
        EXPECT_NEAR(f->mesh->bounds().center.x, c.centreX, 1e-5f) << c.name;
        EXPECT_EQ(f->CurrentFrame(), f->defaultFrame()) << c.name;
    }
}

TEST_F(MeshVariantsTest, ShowingAFrameSwapsMeshMaterialsAndColliderTogether) {
    Scene* page = Page({NodeRec(1, T({{"frame_animation", ThreeFrames()}}))});
    Show(page);
    FrameAnimationComponent* f = Frames(1);
    ASSERT_TRUE(f && f->meshRenderer);
    engine::Material* a = f->materials[0];
    ASSERT_NE(a, nullptr);
    int owner = 0;
    f->AddEvent(EventTriggerType::PointerClick, &owner, [](engine::PointerEventData&) {});
    ASSERT_NE(f->meshCollider, nullptr);
    Frame();
    EXPECT_EQ(HitAt(0, 0), f->meshCollider) << "the first frame takes the touch";

    struct Step {
        const char* name;
        int set;
        int shown;
        float hitX;   // a point only the shown frame covers
        float missX;  // a point only the frame before covered
        const char* key;
    };
    const Step steps[] = {
        {"the second frame", 1, 1, 11.5f, 0, "b"},
        {"below the range: the first", -4, 0, 0, 11.5f, "a"},
        {"above the range: the last", 9, 2, -10, 0, "a"},
    };
    for (const Step& s : steps) {
        f->SetCurrentFrame(s.set);
        EXPECT_EQ(f->CurrentFrame(), s.shown) << s.name;
        const std::vector<Vector3>& drawn = f->mesh->vertices();
        EXPECT_EQ(f->colliderMesh->vertices(), drawn) << s.name << ": the collider is what is drawn";
        EXPECT_EQ(f->colliderMesh->GetTriangles(0), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 1, 0, 2, 2, 0, 3}))
            << s.name << ": both sides";
        EXPECT_EQ(f->mesh->colors32().size(), drawn.size()) << s.name;
        ASSERT_NE(f->meshRenderer->GetSharedMaterial(0), nullptr) << s.name;
        EXPECT_EQ(f->meshRenderer->GetSharedMaterial(0)->name.find(s.key) != std::string::npos, true) << s.name;
        Frame();
        EXPECT_EQ(HitAt(s.hitX, 0), f->meshCollider) << s.name;
        EXPECT_EQ(HitAt(s.missX, 0), nullptr) << s.name << ": the frame before takes no touch";
    }
    EXPECT_EQ(f->materials[0], a) << "the component keeps the default frame's materials";

    f->SetCurrentFrame(1);
    page->PreparePlaying();
    EXPECT_EQ(f->CurrentFrame(), 0) << "a reset brings the default frame back";
    EXPECT_EQ(f->meshRenderer->GetSharedMaterial(0), a);
    EXPECT_NEAR(f->mesh->bounds().center.x, 0, 1e-5f);
}

TEST_F(MeshVariantsTest, AColliderMadeLaterIsBuiltFromTheFrameShownThen) {
    Scene* page = Page({NodeRec(1, T({{"frame_animation", ThreeFrames()}}))});
    Show(page);
    FrameAnimationComponent* f = Frames(1);
    f->SetCurrentFrame(2);
    int owner = 0;
    f->AddEvent(EventTriggerType::PointerDown, &owner, [](engine::PointerEventData&) {});
    ASSERT_NE(f->colliderMesh, nullptr);
    EXPECT_EQ(f->colliderMesh->vertices(), f->mesh->vertices());
    EXPECT_NEAR(f->colliderMesh->bounds().center.x, -10, 1e-5f);
}

TEST_F(MeshVariantsTest, FramesAreDecodedOnceAndTheirArraysLeaveTheRecord) {
    Value record = ThreeFrames();
    ListPtr frames = record.AsTable()->Get("frames")->AsList();
    Page({NodeRec(1, T({{"frame_animation", record}}))});
    for (const Value& frame : *frames) {
        for (const char* key : {"vertices", "uv0", "uv1", "indices"}) EXPECT_FALSE(frame.AsTable()->Get(key)) << key;
        EXPECT_TRUE(frame.AsTable()->Get("materials"));
    }
    EXPECT_EQ(Frames(1)->frames()->at(1).vertices.size(), 4u);
}

TEST_F(MeshVariantsTest, AnEmptyOrBrokenFrameListShowsNothingAndNeverFails) {
    Scene* page = Page({NodeRec(1, T({{"frame_animation", T({{"frames", L({})}, {"default_frame", 3}})}})),
                        NodeRec(2, T({{"frame_animation", T({{"frames", L({FrameRec(0, 2, 2, "a"), Value(5),
                                                                        T({{"vertices", Vectors3({{0, 0, 0}})},
                                                                           {"indices", L({Ints({0, 0, 7})})}})})}})}}))});
    Show(page);
    FrameAnimationComponent* empty = Frames(1);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->TotalFrames(), 0);
    EXPECT_TRUE(empty->IsEmpty());
    empty->SetCurrentFrame(0);
    empty->SetColliderReferenceCount(1);
    EXPECT_EQ(empty->CurrentFrame(), -1);
    EXPECT_EQ(empty->meshCollider, nullptr);

    FrameAnimationComponent* broken = Frames(2);
    ASSERT_EQ(broken->TotalFrames(), 3) << "unfit frames keep their numbers";
    EXPECT_TRUE(log.Contains("Frame 1 of node 2 draws nothing: it is not a table"));
    EXPECT_TRUE(log.Contains("Frame 2 of node 2 draws nothing: index 7 outside 1 vertices"));
    broken->SetCurrentFrame(2);
    EXPECT_EQ(broken->mesh->vertexCount(), 0);
    broken->SetCurrentFrame(0);
    EXPECT_EQ(broken->mesh->vertexCount(), 4);
}

TEST_F(MeshVariantsTest, ARunTimeCopySharesTheFramesAndStartsAtTheFirst) {
    Scene* page = Page({NodeRec(1, T({{"frame_animation", ThreeFrames(2)}})),
                        NodeRec(2, T({{"frame_animation", T({{"original", 1}})}}))});
    Show(page);
    FrameAnimationComponent* original = Frames(1);
    FrameAnimationComponent* copy = Frames(2);
    ASSERT_TRUE(original && copy);
    EXPECT_EQ(copy->frames(), original->frames());
    EXPECT_EQ(copy->defaultFrame(), 0);
    EXPECT_EQ(copy->CurrentFrame(), 0);
    EXPECT_NEAR(copy->mesh->bounds().center.x, 0, 1e-5f);
    copy->SetCurrentFrame(1);
    EXPECT_EQ(original->CurrentFrame(), 2) << "the copy moves alone";
}

}  // namespace
