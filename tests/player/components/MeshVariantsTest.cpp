/*
 * Checks the components that stand in for a node's plain mesh: tap zones, frame animations, glow
 * meshes, template copies and video. Books are opened from records as in the plain mesh tests, and
 * results are read from the component, from its materials, or from rays shot into the page. Rays
 * follow a call to Frame, so that the physics side has taken up new or changed colliders. Frame
 * animations share decoded frames between copies, and the template tests register their template
 * in a global registry that has to be cleaned up after each test.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/TemplateRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/GlowMeshComponent.h"
#include "player/components/TapZoneComponent.h"
#include "player/components/TwinklingStars.h"
#include "player/components/VelquinPrefabComponent.h"
#include "player/components/VideoComponent.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using engine::EventTriggerType;
using engine::Vector3;
using ViziVuzuza::Components::FrameAnimationComponent;
using ViziVuzuza::Components::GlowMeshComponent;
using ViziVuzuza::Components::TapZoneComponent;
using ViziVuzuza::Components::TwinklingStars;
using ViziVuzuza::Components::VelquinPrefab;
using ViziVuzuza::Components::VelquinPrefabComponent;
using ViziVuzuza::Components::VideoComponent;

// One frame: a w x h quad centred at (x, 0) drawn with the picture under `key`.
Value FrameRec(float x, float w, float h, const char* key) {
    // The quad reaches half its size to each side: x 10, w 4 and h 2 give x from 8 to 12 and y
    // from -1 to 1. The corners go bottom left, top left, top right, bottom right, and the uv list
    // has to keep the same order.
    const float l = x - w / 2, r = x + w / 2, b = -h / 2, t = h / 2;
    return T({{"vertices", Vectors3({{l, b, 0}, {l, t, 0}, {r, t, 0}, {r, b, 0}})},
              {"uv0", Vectors2({{0, 0}, {0, 1}, {1, 1}, {1, 0}})},
              {"indices", L({Ints({0, 1, 2, 0, 2, 3})})},
              {"materials", L({T({{"key", key}})})}});
}

// Three frames: a 2 x 2 quad at x 0 ("a"), a 4 x 2 quad at x 10 ("b"), a 2 x 6 quad at x -10 ("a").
Value ThreeFrames(Value defaultFrame = Value()) {
    // The frames cover x from -1 to 1, from 8 to 12 and from -11 to -9. As they do not overlap, a
    // bounds centre or a ray is enough to tell which one is shown.
    Value record = T({{"frames", L({FrameRec(0, 2, 2, "a"), FrameRec(10, 4, 2, "b"), FrameRec(-10, 2, 6, "a")})}});
    // A null default leaves the key out of the record, which is a case of its own beside a default
    // of 0.
    if (!defaultFrame.IsNull()) record.AsTable()->Set("default_frame", defaultFrame);
    return record;
}

class MeshVariantsTest : public ComponentFixture {
protected:
    // Returns null if the book does not open. The scene type is fixed here, so a test that needs a
    // popup builds its book itself.
    Scene* Page(std::initializer_list<Value> nodes) {
        Project* project = Open(Book({SceneRec(100, "scene2d", {{"nodes", L(nodes)}}), SceneRec(900, "scene2d")}));
        return project ? project->scenes[0] : nullptr;
    }
    // Looks through the node's frame animation field, which is null for other kinds of mesh, and
    // also gives null for an unknown id.
    FrameAnimationComponent* Frames(int id) { return N(id) ? N(id)->frameAnimationComponent : nullptr; }
    // The collider a ray straight into the page meets at (x, y), or none.
    static engine::Collider* HitAt(float x, float y) {
        // The ray starts at depth -10 and runs towards larger depths, so it meets flat colliders
        // at depth 0 head on.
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
    // The box keeps a fixed size of 10 x 10 and the node's scale stretches it to the 20 x 30 asked
    // for. Its thickness is small but not zero, which gives the ray something to hit.
    EXPECT_EQ(box->size(), Vector3(10, 10, 0.001f));
    EXPECT_FALSE(box->enabled()) << "nobody listens yet";

    int owner = 0;
    zone->AddEvent(EventTriggerType::PointerClick, &owner, [](engine::PointerEventData&) {});
    // A zone has no renderer that could say whether it is shown. If a missing renderer counted as
    // hidden, the box would never be enabled.
    EXPECT_TRUE(box->enabled()) << "no renderer counts as shown";
    Frame();
    struct Case {
        float x, y;
        bool hit;
    };
    // The area reaches 10 to the left and right and 15 up and down. The points lie just inside and
    // just outside these edges, so a scale that is ignored or swapped between the axes fails.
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

TEST_F(MeshVariantsTest, ACopyOfATapZoneGetsABoxOfItsOwn) {
    Scene* page = Page({TapZoneNode(1, 20, 30), NodeRec(2, T({{"tapzone", T({{"original", 1}})}}), {40, 0, 0})});
    Show(page);
    ASSERT_TRUE(Mesh(1) && Mesh(2));
    auto* own = dynamic_cast<engine::BoxCollider*>(Mesh(2)->meshCollider);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, Mesh(1)->meshCollider);
    // The box has to sit on the copy's own entity. With the original's box, touches would be taken
    // at 0 instead of at 40, where the copy lies.
    EXPECT_EQ(own->entity(), N(2)->entity());
    EXPECT_FALSE(own->enabled());
    EXPECT_EQ(Mesh(2)->meshRenderer, nullptr);
}

// --- Frame animations ---

TEST_F(MeshVariantsTest, TheDefaultFrameIsClampedAndShownAtEachReset) {
    struct Case {
        const char* name;
        Value defaultFrame;
        float centreX;  // of the frame shown
    };
    // Three frames have the numbers 0 to 2, so 7 becomes 2 and -2 becomes 0. The centres 0, 10 and
    // -10 then name the frame.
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
        // The mesh already holds the default frame, yet the number stays -1 until the page is
        // shown. Code that uses currentFrame as an index has to expect this.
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
    // Remembered so that the checks below can tell that the component's own material list survives
    // the frame changes.
    engine::Material* a = f->materials[0];
    ASSERT_NE(a, nullptr);
    int owner = 0;
    f->AddEvent(EventTriggerType::PointerClick, &owner, [](engine::PointerEventData&) {});
    ASSERT_NE(f->meshCollider, nullptr);
    // The collider has just been made, so a frame passes before the first ray is shot.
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
    // Each step starts from the frame of the step before. A set of -4 is raised to 0 and 9 is
    // lowered to 2. The point 11.5 lies in the second frame alone, which covers 8 to 12, so it is
    // hit in the first step and missed in the next.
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
        // The quad's six indices come first, then the same two triangles with their first two
        // corners swapped. A frame change has to rebuild both halves.
        EXPECT_EQ(f->colliderMesh->GetTriangles(0), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 1, 0, 2, 2, 0, 3}))
            << s.name << ": both sides";
        // The colours must be written again for each frame, as a mesh needs one colour per vertex.
        EXPECT_EQ(f->mesh->colors32().size(), drawn.size()) << s.name;
        ASSERT_NE(f->meshRenderer->GetSharedMaterial(0), nullptr) << s.name;
        EXPECT_EQ(f->meshRenderer->GetSharedMaterial(0)->name.find(s.key) != std::string::npos, true) << s.name;
        Frame();
        EXPECT_EQ(HitAt(s.hitX, 0), f->meshCollider) << s.name;
        EXPECT_EQ(HitAt(s.missX, 0), nullptr) << s.name << ": the frame before takes no touch";
    }
    // A frame change hands its materials to the renderer and leaves this list alone. The reset
    // further down depends on that.
    EXPECT_EQ(f->materials[0], a) << "the component keeps the default frame's materials";

    // Moves away from the default frame first; otherwise the reset would have nothing to bring
    // back.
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
    // The frame is changed while there is no collider yet. One built from the default frame would
    // have its centre at 0 instead of -10.
    f->SetCurrentFrame(2);
    int owner = 0;
    f->AddEvent(EventTriggerType::PointerDown, &owner, [](engine::PointerEventData&) {});
    ASSERT_NE(f->colliderMesh, nullptr);
    EXPECT_EQ(f->colliderMesh->vertices(), f->mesh->vertices());
    EXPECT_NEAR(f->colliderMesh->bounds().center.x, -10, 1e-5f);
}

TEST_F(MeshVariantsTest, FramesAreDecodedOnceAndTheirArraysLeaveTheRecord) {
    Value record = ThreeFrames();
    // The list is fetched before the book takes the record. It is the same list the component
    // reads, so removed arrays are missing here too.
    ListPtr frames = record.AsTable()->Get("frames")->AsList();
    Page({NodeRec(1, T({{"frame_animation", record}}))});
    for (const Value& frame : *frames) {
        for (const char* key : {"vertices", "uv0", "uv1", "indices"}) EXPECT_FALSE(frame.AsTable()->Get(key)) << key;
        EXPECT_TRUE(frame.AsTable()->Get("materials"));
    }
    // Once the arrays have left the record, the decoded frames are where the vertices can still be
    // found. Later frame changes have to draw on them.
    EXPECT_EQ(Frames(1)->frames()->at(1).vertices.size(), 4u);
}

TEST_F(MeshVariantsTest, AnEmptyOrBrokenFrameListShowsNothingAndNeverFails) {
    // The default of 3 meets an empty list, so there is no last frame it could be lowered to.
    Scene* page = Page({NodeRec(1, T({{"frame_animation", T({{"frames", L({})}, {"default_frame", 3}})}})),
                        NodeRec(2, T({{"frame_animation", T({{"frames", L({FrameRec(0, 2, 2, "a"), Value(5),
                                                                        T({{"vertices", Vectors3({{0, 0, 0}})},
                                                                           {"indices", L({Ints({0, 0, 7})})}})})}})}}))});
    Show(page);
    FrameAnimationComponent* empty = Frames(1);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->TotalFrames(), 0);
    EXPECT_TRUE(empty->IsEmpty());
    // Neither call finds a frame to work with: the number stays -1, and no collider is made
    // although the count is now 1.
    empty->SetCurrentFrame(0);
    empty->SetColliderReferenceCount(1);
    EXPECT_EQ(empty->CurrentFrame(), -1);
    EXPECT_EQ(empty->meshCollider, nullptr);

    FrameAnimationComponent* broken = Frames(2);
    // Dropping unfit frames would shift the numbers of those behind them, and a script that asks
    // for frame 2 would get another picture. They stay in the list and draw nothing.
    ASSERT_EQ(broken->TotalFrames(), 3) << "unfit frames keep their numbers";
    EXPECT_TRUE(log.Contains("Frame 1 of node 2 draws nothing: it is not a table"));
    EXPECT_TRUE(log.Contains("Frame 2 of node 2 draws nothing: index 7 outside 1 vertices"));
    // The mesh goes from four vertices to none and back to four. On the way down the old triangles
    // would point at vertices that are gone, so vertices and triangles have to be replaced
    // together.
    broken->SetCurrentFrame(2);
    EXPECT_EQ(broken->mesh->vertexCount(), 0);
    broken->SetCurrentFrame(0);
    EXPECT_EQ(broken->mesh->vertexCount(), 4);
    EXPECT_FALSE(log.Contains("refused")) << "a frame of fewer vertices replaces the triangles too";
}

TEST_F(MeshVariantsTest, ARunTimeCopySharesTheFramesAndStartsAtTheFirst) {
    Scene* page = Page({NodeRec(1, T({{"frame_animation", ThreeFrames(2)}})),
                        NodeRec(2, T({{"frame_animation", T({{"original", 1}})}}))});
    Show(page);
    FrameAnimationComponent* original = Frames(1);
    FrameAnimationComponent* copy = Frames(2);
    ASSERT_TRUE(original && copy);
    // Both components hold the same decoded frames. The original's arrays have already left its
    // record, so they could not be decoded a second time from there.
    EXPECT_EQ(copy->frames(), original->frames());
    // The source's default is 2, but the copy does not take it over and starts at 0.
    EXPECT_EQ(copy->defaultFrame(), 0);
    EXPECT_EQ(copy->CurrentFrame(), 0);
    EXPECT_NEAR(copy->mesh->bounds().center.x, 0, 1e-5f);
    copy->SetCurrentFrame(1);
    EXPECT_EQ(original->CurrentFrame(), 2) << "the copy moves alone";
}

// --- Glow meshes ---

TEST_F(MeshVariantsTest, AGlowMeshPicksItsShaderBySceneAndPicture) {
    // An alpha-only picture under "mask"; "pic" is a colour picture.
    auto alphaOnly = std::make_shared<engine::Texture2D>(4, 4, engine::TextureFormat::A8);
    struct Case {
        const char* name;
        const char* sceneType;
        const char* shader;  // the record's, or none
        const char* key;
        const char* expected;
    };
    // The shader name is put together from the family, "Popup" for a popup scene and "A8" for an
    // alpha-only picture, in that order: Glow, Popup and A8 give GlowPopupA8. A family named in
    // the record replaces the glow family.
    const Case cases[] = {
        {"a page", "scene2d", nullptr, "pic", "ViziVuzuza/Glow"},
        {"a popup", "popup", nullptr, "pic", "ViziVuzuza/GlowPopup"},
        {"an alpha-only picture", "scene2d", nullptr, "mask", "ViziVuzuza/GlowA8"},
        {"an alpha-only picture in a popup", "popup", nullptr, "mask", "ViziVuzuza/GlowPopupA8"},
        {"a named family is kept", "scene2d", "Default", "pic", "ViziVuzuza/Default"},
        {"painting is ignored", "scene2d", nullptr, "pic", "ViziVuzuza/Glow"},
    };
    for (const Case& c : cases) {
        Fresh();
        // Pictures are put in after each Fresh and before the book opens, because the choice of
        // shader depends on the format of the picture that is found.
        stub->Put("pic");
        stub->PutAsset("mask", ViziVuzuza::AssetsManager::Type::Image, alphaOnly);
        Value record = QuadMesh(2, 2, c.key);
        if (c.shader) record.AsTable()->Set("shader", c.shader);
        // This case is recognised by its name, so the text here and the one in the table must be
        // changed together. If they differ, the case runs without painting and turns into a repeat
        // of the first.
        if (std::string(c.name) == "painting is ignored") record.AsTable()->Set("augmented_paint", T({}));
        // Builds the book directly, because Page offers no choice of scene type.
        Project* project = Open(Book({SceneRec(100, c.sceneType, {{"nodes", L({NodeRec(1, T({{"glow_mesh", record}}))})}}),
                                      SceneRec(900, "scene2d")}));
        ASSERT_TRUE(project) << c.name;
        MeshComponent* m = Mesh(1);
        ASSERT_TRUE(m && m->materials.size() == 1 && m->materials[0]) << c.name;
        EXPECT_EQ(m->materials[0]->shader()->name(), c.expected) << c.name;
        EXPECT_NE(m->materials[0]->mainTexture(), nullptr) << c.name;
    }
}

TEST_F(MeshVariantsTest, EnablingAndHidingPutTheGlowAtRest) {
    stub->Put("pic");
    Scene* page = Page({NodeRec(1, T({{"glow_mesh", QuadMesh(2, 2, "pic")}}))});
    Show(page);
    auto* glow = dynamic_cast<GlowMeshComponent*>(Mesh(1));
    ASSERT_TRUE(glow);
    engine::Material* shared = glow->materials[0];
    struct Value3 {
        const char* name;
        float rest;
    };
    const Value3 rest[] = {{"_Size", 100}, {"_Center", 2}, {"_Pow", 0.0001f}};
    auto glowing = [](engine::Material* m) {
        // The 7 differs from the three resting values 100, 2 and 0.0001, so a property that is not
        // put back is noticed.
        for (const char* name : {"_Size", "_Center", "_Pow"}) m->SetFloat(name, 7);
    };
    auto atRest = [&](engine::Material* m, const char* when) {
        for (const Value3& v : rest) EXPECT_FLOAT_EQ(m->GetFloat(v.name), v.rest) << when << ": " << v.name;
    };
    atRest(shared, "shown");

    glowing(shared);
    // Switching the entity off and on runs the enabling step again, without a reset of the page.
    N(1)->entity()->SetActive(false);
    N(1)->entity()->SetActive(true);
    atRest(shared, "enabled again");

    glowing(shared);
    // There are no copies of the materials yet, so hiding has to put the shared one at rest.
    glow->Hide();
    atRest(shared, "hidden without copies");

    // Asking for the copies creates them. From then on hiding acts on the copies, and the shared
    // material keeps its 7, because other meshes may be using it.
    engine::Material* own = glow->MaterialsClone()[0];
    glowing(shared);
    glowing(own);
    glow->Hide();
    atRest(own, "hidden with copies");
    EXPECT_FLOAT_EQ(shared->GetFloat("_Pow"), 7) << "the shared material is left to the others";
}

// --- Templates ---

// A template drawing three layers of its own: it takes the three numbers below its node's.
class Stars : public VelquinPrefab {
public:
    // The number comes in by reference. The template draws with what it is given and leaves behind
    // the last number it used: 31999 comes in and 31996 goes back, so the next component gets
    // 31995.
    void SetRenderOrder(int32_t& renderOrder) override {
        given = renderOrder;
        renderOrder -= 3;
    }
    // The number as it came in, kept for the test. It stays 0 until the template is asked.
    int32_t given = 0;
};

// Registers the test template for the length of one test. The registry is global, so an entry that
// is not removed would still be there for the tests that follow.
class VelquinPrefabTest : public MeshVariantsTest {
protected:
    void SetUp() override {
        MeshVariantsTest::SetUp();
        // A record names just the last part of this key, "sky/stars"; the component puts the fixed
        // part in front of it. The position and scale given below are odd on purpose, to show that
        // placing the copy resets them.
        engine::TemplateRegistry::Register("ViziVuzuza/VelquinPrefabs/sky/stars", [](engine::Entity* parent) {
            engine::Entity* e = engine::Entity::Create("stars", parent);
            e->transform().SetLocalPosition({5, 5, 5});
            e->transform().SetLocalScale({2, 2, 2});
            e->AddBehaviour<Stars>();
            return e;
        });
    }
    // The template is removed before the base class takes the rest down, the reverse of SetUp.
    void TearDown() override {
        engine::TemplateRegistry::Remove("ViziVuzuza/VelquinPrefabs/sky/stars");
        MeshVariantsTest::TearDown();
    }
    VelquinPrefabComponent* Prefab(int id) { return dynamic_cast<VelquinPrefabComponent*>(Mesh(id)); }
};

TEST_F(VelquinPrefabTest, ATemplateCopyIsPlacedUnderItsNodeOnlyWhileEnabled) {
    Scene* page = Page({NodeRec(1, T({{"velquin_prefab", T({{"path", "sky/stars"}})}}), {3, 0, 0})});
    Show(page);
    VelquinPrefabComponent* p = Prefab(1);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->IsEmpty());
    EXPECT_EQ(p->meshRenderer, nullptr);
    // A handle, because this copy is destroyed further down and has to be asked about afterwards.
    engine::Handle<engine::Entity> first(p->Instance());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parent(), N(1)->entity());
    // The template was built at (5, 5, 5) with scale 2. The copy has to lie exactly on its node,
    // so both values are replaced by 0 and 1.
    EXPECT_EQ(first->transform().localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(first->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_NE(p->velquinPrefab(), nullptr);

    N(1)->entity()->SetActive(false);
    // The component lets go of its copy as soon as it is disabled, before the destroy has been
    // carried out.
    EXPECT_EQ(p->Instance(), nullptr);
    EXPECT_EQ(p->prefab, nullptr) << "the template reference goes too";
    N(1)->entity()->SetActive(true);
    // The old copy goes with this flush. The new one has already been made and must come through
    // it.
    engine::Engine::Instance().FlushDestroys();
    EXPECT_FALSE(first) << "the old copy is destroyed";
    ASSERT_NE(p->Instance(), nullptr) << "a fresh copy";
    EXPECT_EQ(p->Instance()->parent(), N(1)->entity());
}

TEST_F(VelquinPrefabTest, ATemplateTakesTheDrawingNumbersBelowItsNode) {
    Scene* page = Page({NodeRec(1, T({{"velquin_prefab", T({{"path", "sky/stars"}})}}), {0, 0, 0}, 2),
                        NodeRec(2, T({{"mesh", QuadMesh(1, 1, "pic")}}), {0, 0, 0}, 1)});
    Show(page);
    Frame();
    auto* stars = dynamic_cast<Stars*>(Prefab(1)->velquinPrefab());
    ASSERT_TRUE(stars);
    // Node 1 has render order 2 and takes 31999. Its template uses the three numbers 31998, 31997
    // and 31996, so node 2 continues at 31995. Without the template's share it would get 31998 and
    // lie among the layers.
    EXPECT_EQ(Prefab(1)->RendererSortingOrder(), 31999);
    EXPECT_EQ(stars->given, 31999);
    EXPECT_EQ(Mesh(2)->RendererSortingOrder(), 31995) << "after the template's three";
}

TEST_F(VelquinPrefabTest, APathIsOnlyAKeyAndAnUnknownOneLeavesTheNodeEmptyWithoutAnError) {
    // The text is compared with registered keys as a whole. The fourth entry is a full key and
    // still finds nothing, since the fixed part is put in front of it once more.
    const char* paths[] = {"sky/moon", "../../../etc/passwd", "/tmp/stars", "ViziVuzuza/VelquinPrefabs/sky/stars", ""};
    for (const char* path : paths) {
        Fresh();
        log.Clear();
        Scene* page = Page({NodeRec(1, T({{"velquin_prefab", T({{"path", path}})}}))});
        Show(page);
        VelquinPrefabComponent* p = Prefab(1);
        ASSERT_TRUE(p) << path;
        // The path stays on the component as written, even if nothing was found for it.
        EXPECT_EQ(p->path, path);
        EXPECT_EQ(p->Instance(), nullptr) << path;
        EXPECT_EQ(N(1)->entity()->transform().childCount(), 0) << path;
        EXPECT_FALSE(log.Contains("Template not found")) << path;
        EXPECT_FALSE(log.Contains("Unknown component")) << path;
    }
}

// The player's own template: a book gets its stars by the key alone, drawn just below its node and
// twinkling, without any picture of its own.
TEST_F(VelquinPrefabTest, TheBuiltInStarsShowUnderTheirNodeBelowItsDrawingNumber) {
    Scene* page = Page({NodeRec(1, T({{"velquin_prefab", T({{"path", "sky/twinkling-stars"}})}}), {0, 0, 0}, 2),
                        NodeRec(2, T({{"mesh", QuadMesh(1, 1, "pic")}}), {0, 0, 0}, 1)});
    Show(page);
    Frame();
    VelquinPrefabComponent* p = Prefab(1);
    ASSERT_TRUE(p);
    ASSERT_NE(p->Instance(), nullptr) << "a book needs no template of its own for the stars";
    auto* stars = dynamic_cast<TwinklingStars*>(p->velquinPrefab());
    ASSERT_TRUE(stars);
    std::vector<int> orders;
    // The stars are direct children of the template's entity, and their order as children is also
    // their drawing order. The comparison below relies on that.
    for (int i = 0; i < p->Instance()->transform().childCount(); ++i) {
        engine::Entity* star = p->Instance()->transform().GetChild(i)->entity();
        auto* renderer = star->GetBehaviour<engine::MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->mesh()) << "star " << i << " is drawn";
        EXPECT_GT(renderer->mesh()->indexCount(), 0);
        orders.push_back(renderer->sortingOrder());
    }
    ASSERT_EQ(orders.size(), static_cast<size_t>(TwinklingStars::kStars));
    // Star 0 gets the number just below the node's and each further star one less, so no two stars
    // share a number.
    for (size_t i = 0; i < orders.size(); ++i) EXPECT_EQ(orders[i], p->RendererSortingOrder() - 1 - static_cast<int>(i));
    EXPECT_EQ(Mesh(2)->RendererSortingOrder(), p->RendererSortingOrder() - 1 - TwinklingStars::kStars)
        << "the next node draws after all the stars";
    // They twinkle: each star's brightness moves within its range, and not in step with the others.
    float low = 1, high = 0;
    // Samples about 120 moments over six seconds. low starts at 1 and high at 0, so the first
    // samples replace them. Reaching below 0.3 and above 0.95 shows a real swing and not a slight
    // flicker.
    for (float t = 0; t < 6; t += 0.05f) {
        const float b = TwinklingStars::Brightness(0, t);
        low = std::min(low, b);
        high = std::max(high, b);
    }
    EXPECT_LT(low, 0.3f);
    EXPECT_GT(high, 0.95f);
    // Two stars are compared at the same moment, so the difference can come from their index
    // alone.
    EXPECT_NE(TwinklingStars::Brightness(0, 1.0f), TwinklingStars::Brightness(1, 1.0f));
}

// --- Every variant by its record key ---

TEST_F(MeshVariantsTest, EachVariantIsBuiltFromItsRecordKeyAsTheNodesMesh) {
    struct Case {
        const char* key;
        Value record;
        // A dynamic_cast result turned into a bool: a pointer of the right type counts as true,
        // null as false.
        std::function<bool(MeshComponent*)> is;
        bool drawn;
    };
    // The type is checked as well as the presence of a component, because a key that fell back to
    // the plain mesh would also fill the node's mesh field. The tap zone and the template have no
    // mesh of their own, so no renderer is expected for them.
    const Case cases[] = {
        {"frame_animation", ThreeFrames(), [](MeshComponent* m) { return dynamic_cast<FrameAnimationComponent*>(m); }, true},
        {"glow_mesh", QuadMesh(1, 1, "pic"), [](MeshComponent* m) { return dynamic_cast<GlowMeshComponent*>(m); }, true},
        {"tapzone", T({}), [](MeshComponent* m) { return dynamic_cast<TapZoneComponent*>(m); }, false},
        {"velquin_prefab", T({{"path", "none"}}), [](MeshComponent* m) { return dynamic_cast<VelquinPrefabComponent*>(m); }, false},
        {"video", QuadMesh(1, 1, "pic"), [](MeshComponent* m) { return dynamic_cast<VideoComponent*>(m); }, true},
    };
    for (const Case& c : cases) {
        Fresh();
        log.Clear();
        // The page is shown before the renderer is checked. The template path "none" is not
        // registered, which leaves the component in place with nothing under it.
        Show(Page({NodeRec(1, T({{c.key, c.record}}))}));
        MeshComponent* m = Mesh(1);
        ASSERT_TRUE(m) << c.key;
        EXPECT_TRUE(c.is(m)) << c.key;
        EXPECT_EQ(m->meshRenderer != nullptr, c.drawn) << c.key;
        EXPECT_FALSE(log.Contains("Unknown component")) << c.key;
    }
}

}  // namespace
