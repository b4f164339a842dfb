/*
 * Opens small books made of record tables and checks what the mesh component builds from them:
 * vertices, materials, colliders, drawing numbers, events and run-time copies. A test describes
 * its nodes with the record helpers, opens them as a page and looks the component up by its node
 * id. Opening the book is enough to get the mesh and its materials; Show and Frame follow where a
 * test goes on to opacity, colliders, sorting numbers or physics. Player, picture stub, log and
 * manager are shared through the fixture, so tests that loop over cases call Fresh before they set
 * up the next book.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "foundation/data/HashtableExtensions.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using engine::EventTriggerType;

// Adds page building and vertex reading to the shared fixture. The tests rely on the order open,
// then show, then run a frame, and they stop at whichever stage they want to look at.
class MeshComponentTest : public ComponentFixture {
protected:
    // One page (id 100) with the given nodes, opened, not yet shown.
    Scene* Page(std::initializer_list<Value> nodes, const char* type = "scene2d") {
        // A book needs a page besides its overlay scenes.
        Project* project = Open(Book({SceneRec(100, type, {{"nodes", L(nodes)}}), SceneRec(900, "scene2d")}));
        // The page is listed first in the book, which makes it scenes[0]. A book that fails to
        // open gives null here, so a test that goes on without the page pointer has to check its
        // component instead.
        return project ? project->scenes[0] : nullptr;
    }
    // Returns a copy, so a comparison keeps its values even if the component rewrites the mesh
    // afterwards. Both the component and its mesh must exist, which is why callers assert them
    // first.
    static std::vector<engine::Vector3> Vertices(const MeshComponent* m) { return m->mesh->vertices(); }
};

// The pivot is the centre of the rectangle, not a corner: with width 2, height 1 and pivot (1, 0),
// x runs from 1 - 1 = 0 to 1 + 1 = 2 and y from -0.5 to 0.5. The corners go bottom left, bottom
// right, top right, top left, and both triangles start at corner 0.
TEST_F(MeshComponentTest, RectangleRecordMakesFourCornersAroundItsPivot) {
    Page({NodeRec(1, T({{"mesh", T({{"width", 2.0f}, {"height", 1.0f}, {"pivot", V2(1, 0)}})}}))});
    MeshComponent* m = Mesh(1);
    ASSERT_TRUE(m && m->mesh);
    EXPECT_EQ(Vertices(m), (std::vector<engine::Vector3>{{0, -0.5f, 0}, {2, -0.5f, 0}, {2, 0.5f, 0}, {0, 0.5f, 0}}));
    EXPECT_EQ(m->mesh->GetTriangles(0), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    // The record lists no materials, yet the rectangle still gets one with the default shader and
    // no picture.
    ASSERT_EQ(m->materials.size(), 1u);
    EXPECT_EQ(m->materials[0]->shader()->name(), "ViziVuzuza/Default");
    EXPECT_EQ(m->materials[0]->mainTexture(), nullptr);
}

TEST_F(MeshComponentTest, ARectanglesOwnMaterialGoesWithTheComponent) {
    Scene* page = Page({NodeRec(1, T({{"mesh", T({{"width", 2.0f}, {"height", 1.0f}})}}))});
    Show(page);
    // The handle has to be taken while the component still lives. After the destroy the raw
    // pointer in the materials list could no longer be looked at, whereas the handle can be asked
    // whether its object is still there.
    engine::Handle<engine::Material> own(Mesh(1)->materials[0]);
    ASSERT_TRUE(own);
    engine::Object::Destroy(N(1)->entity());
    // Destroyed objects go when the queue is flushed, so the handle is checked after this call and
    // not straight after Destroy.
    engine::Engine::Instance().FlushDestroys();
    EXPECT_FALSE(own) << "released with the component, not left behind on every load";
}

TEST_F(MeshComponentTest, TheRecordFormDecidesTheMesh) {
    struct Case {
        const char* name;
        const char* locale;
        Value record;
        int vertices;  // 0: no mesh
    };
    // Copies of a Value share one table, and building a mesh takes the arrays out of its table.
    // Each table here is therefore built by a single case: fr by the third and triangle by the
    // fourth. A new case that builds one of them again needs a table of its own.
    Value triangle = T({{"vertices", Vectors3({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}})}, {"indices", L({Ints({0, 1, 2})})}});
    // A width alone would suggest a rectangle with four vertices. The three vertices expected for
    // this record show that the vertex list decides the form as soon as it is present.
    Value wideTriangle = T({{"width", 5.0f},
                            {"vertices", Vectors3({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}})},
                            {"indices", L({Ints({0, 1, 2})})}});
    // Five vertices, so that the count alone tells which form was built: 5 for this variant, 3 for
    // the default triangle, 4 for a rectangle.
    Value fr = T({{"vertices", Vectors3({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}})},
                  {"indices", L({Ints({0, 1, 2, 2, 3, 4})})}});
    const Case cases[] = {
        {"an empty record builds nothing", "en", T({}), 0},
        {"width with vertices is the general form", "en", wideTriangle, 3},
        {"the current locale's variant", "fr", T({{"fr", fr}, {"default", triangle}}), 5},
        {"else the default variant", "en", T({{"fr", fr}, {"default", triangle}}), 3},
        {"a variant may be a rectangle", "fr", T({{"fr", T({{"width", 1.0f}, {"height", 1.0f}})}}), 4},
    };
    for (const Case& c : cases) {
        // Fresh comes first and the locale second, because the locale belongs to the player that
        // opens the next book. It must be set before Page, since the variant is chosen while the
        // book opens.
        Fresh();
        player->locale = c.locale;
        Page({NodeRec(1, T({{"mesh", c.record}}))});
        MeshComponent* m = Mesh(1);
        ASSERT_TRUE(m) << c.name;
        // IsEmpty is asked before the mesh is touched, because an empty record leaves no mesh
        // whose vertices could be counted.
        EXPECT_EQ(m->IsEmpty() ? 0 : m->mesh->vertexCount(), c.vertices) << c.name;
    }
}

TEST_F(MeshComponentTest, MeshDataThatDoesNotFitTogetherIsSkippedWithALogLine) {
    struct Case {
        const char* name;
        Value record;
    };
    // Three vertices allow the indices 0 to 2, so the 3 in the first case is the smallest index
    // that is out of range. The uv lists below miss the count in both directions, with one entry
    // and with four.
    Value v3 = Vectors3({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    const Case cases[] = {
        {"index past the vertices", T({{"vertices", v3}, {"indices", L({Ints({0, 1, 3})})}})},
        {"negative index", T({{"vertices", v3}, {"indices", L({Ints({0, -1, 2})})}})},
        {"ragged triangle list", T({{"vertices", v3}, {"indices", L({Ints({0, 1})})}})},
        {"short uv0", T({{"vertices", v3}, {"uv0", Vectors2({{0, 0}})}, {"indices", L({Ints({0, 1, 2})})}})},
        {"long uv1", T({{"vertices", v3}, {"uv1", Vectors2({{0, 0}, {0, 0}, {0, 0}, {0, 0}})},
                        {"indices", L({Ints({0, 1, 2})})}})},
        {"no indices", T({{"vertices", v3}})},
        {"no vertices", T({{"indices", L({Ints({0, 1, 2})})}})},
        {"vertices of the wrong kind", T({{"vertices", "many"}, {"indices", L({Ints({0, 1, 2})})}})},
        {"a vertex that is not finite", T({{"vertices", Vectors3({{0, 0, 0}, {0, 1, 0}, {INFINITY, 0, 0}})},
                                           {"indices", L({Ints({0, 1, 2})})}})},
    };
    for (const Case& c : cases) {
        // The cases expect the same log text, so a line left over from the case before would let a
        // silent failure pass.
        log.Clear();
        Fresh();
        Value record = c.record;
        // The material is valid in each case, which leaves the mesh data as the reason for the
        // skip. A component that went on to its materials after rejecting the mesh would show up
        // as a renderer that is not null.
        record.AsTable()->Set("materials", L({T({{"key", "pic"}})}));
        Page({NodeRec(7, T({{"mesh", record}}))});
        MeshComponent* m = Mesh(7);
        ASSERT_TRUE(m) << c.name;
        EXPECT_TRUE(m->IsEmpty()) << c.name;
        EXPECT_EQ(m->meshRenderer, nullptr) << c.name;
        EXPECT_TRUE(log.Contains("Mesh of node 7 skipped")) << c.name;
    }
}

TEST_F(MeshComponentTest, BuiltMeshesDropTheirLargeArraysFromTheRecord) {
    Value record = QuadMesh(1, 1, "pic");
    // The table is fetched before the record goes into the book. The component works on this same
    // table, so keys it removes are gone here as well.
    TablePtr table = record.AsTable();
    Page({NodeRec(1, T({{"mesh", record}}))});
    for (const char* key : {"vertices", "uv0", "uv1", "indices"}) EXPECT_FALSE(table->Get(key)) << key;
    EXPECT_TRUE(table->Get("materials"));
}

// The alpha is 255 times the product of the mesh record's opacity, the node's and its parent's,
// with the fraction cut off. At the start this is 255 * 0.5 = 127.5, stored as 127.
TEST_F(MeshComponentTest, OpacityIsHandedDownIntoTheVertexAlpha) {
    Value half = T({{"width", 1.0f}, {"height", 1.0f}, {"opacity", 0.5f}});
    // Node 1 has no mesh of its own; it is there to pass its opacity and visibility down to node
    // 2.
    Scene* page = Page({T({{"id", 1}, {"nodes", L({NodeRec(2, T({{"mesh", half}}))})}})});
    Show(page);
    MeshComponent* m = Mesh(2);
    // Reads the colours anew on each call, because a change of opacity writes them into the mesh
    // again. The first vertex speaks for the quad.
    auto alpha = [&] { return static_cast<int>(m->mesh->colors32()[0].a); };
    EXPECT_EQ(alpha(), 127);
    struct Step {
        const char* what;
        int node;
        float opacity;
        int alpha;
        bool rendered;
    };
    // The steps build on each other. With the record's 0.5 as a fixed factor, the parent at 0.5
    // gives 255 * 0.25 = 63.75, the node at 0.25 then gives 255 * 0.0625 = 15.9, and the parent
    // back at 1 gives 255 * 0.125 = 31.9. The last one shows that a zero further up does not wipe
    // out the node's own quarter.
    const Step steps[] = {
        {"the parent at half", 1, 0.5f, 63, true},
        {"the node itself at a quarter", 2, 0.25f, 15, true},
        {"opacity 0 hides the renderer", 1, 0.0f, 0, false},
        {"back to full", 1, 1.0f, 31, true},
    };
    for (const Step& s : steps) {
        N(s.node)->SetOpacity(s.opacity);
        EXPECT_EQ(alpha(), s.alpha) << s.what;
        EXPECT_EQ(m->meshRenderer->enabled(), s.rendered) << s.what;
    }
    // Visibility is a switch apart from opacity: the parent is at full opacity here, and the
    // renderer goes off all the same.
    N(1)->SetVisible(false);
    EXPECT_FALSE(m->meshRenderer->enabled());
    EXPECT_FALSE(m->VisibleInHierarchy());
    N(1)->SetVisible(true);
    // The component has a switch of its own beside those of the nodes above it. The renderer is on
    // when both agree, so showing the parent again must not undo this one.
    m->SetVisible(false);
    EXPECT_FALSE(m->meshRenderer->enabled()) << "its own switch still holds";
    m->SetVisible(true);
    EXPECT_TRUE(m->VisibleInHierarchy());
}

TEST_F(MeshComponentTest, TheColliderFollowsItsUsersAndTheNodesVisibility) {
    Scene* page = Page({NodeRec(1, T({{"mesh", QuadMesh(2, 2, "pic")}}))});
    Show(page);
    MeshComponent* m = Mesh(1);
    // The addresses of these two variables identify the listeners; their values are never read.
    int owner = 0, other = 0;
    EXPECT_EQ(m->meshCollider, nullptr) << "made only once somebody listens";

    // Two calls with the same owner and event type raise the user count to 2 but leave a single
    // callback entry. The count follows calls, the list follows owners, and a change that derives
    // one from the other breaks this test.
    m->AddEvent(EventTriggerType::PointerClick, &owner, [](engine::PointerEventData&) {});
    m->AddEvent(EventTriggerType::PointerClick, &owner, [](engine::PointerEventData&) {});
    ASSERT_NE(m->meshCollider, nullptr);
    EXPECT_TRUE(m->meshCollider->enabled());
    EXPECT_EQ(m->ColliderReferenceCount(), 2) << "every call counts";
    auto* trigger = m->entity()->GetBehaviour<engine::EventTrigger>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->EntryFor(EventTriggerType::PointerClick).callback->size(), 1u) << "listed once";

    // One removal gives back one count, 2 - 1 = 1, so the collider stays on for the call that has
    // not been taken back.
    m->RemoveEvent(EventTriggerType::PointerClick, &owner);
    EXPECT_EQ(m->ColliderReferenceCount(), 1);
    EXPECT_TRUE(m->meshCollider->enabled());
    // Without this rule a stray removal would lower the count to 0 and switch the collider off for
    // a listener that still counts on it.
    m->RemoveEvent(EventTriggerType::PointerDown, &other);  // no entry of that kind: nothing
    EXPECT_EQ(m->ColliderReferenceCount(), 1);

    N(1)->SetOpacity(0);
    EXPECT_FALSE(m->meshCollider->enabled()) << "opacity 0 turns it off whatever the count";
    N(1)->SetOpacity(1);
    EXPECT_TRUE(m->meshCollider->enabled());
    // Negative counts are raised to 0. If -5 were kept, the next five users would add up to 0 and
    // the collider would stay off for them.
    m->SetColliderReferenceCount(-5);
    EXPECT_EQ(m->ColliderReferenceCount(), 0);
    EXPECT_FALSE(m->meshCollider->enabled());
}

TEST_F(MeshComponentTest, AHiddenMeshGetsItsColliderWhenShown) {
    Scene* page = Page({NodeRec(1, T({{"mesh", QuadMesh(2, 2, "pic")}}))});
    // The flag is written after the book is opened and before the page is shown. It still takes
    // effect because the page reads its records again at that point.
    page->data->Get("nodes")->AsList()->At(0)->AsTable()->Set("visible", false);
    Show(page);
    MeshComponent* m = Mesh(1);
    // The request is remembered while the mesh is hidden. No further call asks for the collider
    // below, and it appears as soon as visibility and opacity both allow it.
    m->SetColliderReferenceCount(1);
    EXPECT_EQ(m->meshCollider, nullptr);
    // A node hidden in its record also starts at opacity 0; showing it means both.
    N(1)->SetVisible(true);
    EXPECT_EQ(m->meshCollider, nullptr);
    N(1)->SetOpacity(1);
    ASSERT_NE(m->meshCollider, nullptr);
    EXPECT_TRUE(m->meshCollider->enabled());
    // The collider mesh lists every triangle twice, the second time turned over.
    auto* collider = dynamic_cast<engine::MeshCollider*>(m->meshCollider);
    ASSERT_NE(collider, nullptr);
    // The first six numbers are the quad's two triangles. The other six repeat them with the first
    // two corners swapped, 0 1 2 as 1 0 2 and 0 2 3 as 2 0 3, which reverses the winding so that
    // the surface also faces the other way.
    EXPECT_EQ(collider->triangles(), (std::vector<int32_t>{0, 1, 2, 0, 2, 3, 1, 0, 2, 2, 0, 3}));
    // A reset forgets the users and turns the collider off.
    page->PreparePlaying();
    EXPECT_EQ(m->ColliderReferenceCount(), 0);
    // The collider object is kept across the reset and merely disabled.
    EXPECT_FALSE(m->meshCollider->enabled());
}

TEST_F(MeshComponentTest, MaskAndMaterialCopies) {
    // The picture must be in the stub before the page is opened, because the materials look it up
    // while they are made.
    stub->Put("pic");
    Scene* page = Page({NodeRec(1, T({{"mesh", QuadMesh(2, 2, "pic")}})),
                        NodeRec(2, T({{"mesh", [] {
                                            Value m = QuadMesh(2, 2, "pic");
                                            m.AsTable()->Set("clipping", true);
                                            return m;
                                        }()}}))});
    Show(page);
    MeshComponent* plain = Mesh(1);
    MeshComponent* clipped = Mesh(2);
    // The two nodes differ in their clipping flag, and still share one material. Clipping
    // therefore has to act through copies, or a mask on one node would cut the other node's
    // picture as well.
    EXPECT_EQ(plain->materials[0], clipped->materials[0]) << "same shader and picture: shared";

    plain->SetMask({0, 0, 1, 1});
    EXPECT_TRUE(plain->materialsClone.empty()) << "no clipping, no change";
    plain->RemoveMask();
    ASSERT_EQ(plain->materialsClone.size(), 1u) << "removing a mask still makes the copies";
    // Making the copies also moves the renderer over to them, so from here on the shared material
    // no longer decides how this mesh looks.
    EXPECT_EQ(plain->meshRenderer->GetSharedMaterial(0), plain->materialsClone[0].get());

    // The four numbers reach the shader's vector unchanged and in the same order. They are all
    // different, so swapped components would be noticed.
    clipped->SetMask({-1, -2, 3, 4});
    ASSERT_EQ(clipped->materialsClone.size(), 1u);
    engine::Material* copy = clipped->materialsClone[0].get();
    EXPECT_TRUE(copy->IsKeywordEnabled("MASK"));
    EXPECT_EQ(copy->GetVector("_MaskRect"), (engine::Vector4{-1, -2, 3, 4}));
    EXPECT_FALSE(clipped->materials[0]->IsKeywordEnabled("MASK")) << "the shared one is untouched";
    EXPECT_EQ(copy->mainTexture(), clipped->materials[0]->mainTexture());

    // A reset drops the copies and hands the shared material back to the renderer. Both must
    // happen together, or the renderer would be left with a material that its component has given
    // up.
    page->PreparePlaying();
    EXPECT_TRUE(clipped->materialsClone.empty());
    EXPECT_EQ(clipped->meshRenderer->GetSharedMaterial(0), clipped->materials[0]);
}

// The choice has an order: a popup scene comes before painting, and among the painting shaders the
// player's default mode comes before a painting that fills itself. The last case sets autofill as
// well, to show that the mode wins.
TEST_F(MeshComponentTest, ShaderFamilyFollowsSceneAndPainting) {
    struct Case {
        const char* name;
        const char* sceneType;
        Value record;
        bool defaultPainting;
        const char* family;
    };
    const Case cases[] = {
        {"plain", "scene2d", T({}), false, "Default"},
        {"named", "scene2d", T({{"shader", "Glow"}}), false, "Glow"},
        {"popup scenes ignore painting", "popup", T({{"augmented_paint", T({})}}), false, "DefaultPopup"},
        {"painting", "scene2d", T({{"augmented_paint", T({})}}), false, "DefaultARPaint"},
        {"painting that fills itself", "scene2d", T({{"augmented_paint", T({{"autofill", true}})}}), false,
         "DefaultARPaintAutoFill"},
        {"painting in default mode", "scene2d", T({{"augmented_paint", T({{"autofill", true}})}}), true,
         "DefaultARPaintDefault"},
    };
    for (const Case& c : cases) {
        Fresh();
        player->arDefaultPainting = c.defaultPainting;
        // The page merely provides a component in a scene of the right type. The case's own record
        // goes straight to GetShaderName further down and is not part of the book.
        Page({NodeRec(1, T({{"mesh", T({{"width", 1.0f}})}}))}, c.sceneType);
        MeshComponent* m = Mesh(1);
        // Since the component was not built from the case's record, its autoFill has to be set by
        // hand from that record. Cases without a painting table leave it as it is.
        if (TablePtr paint = HashtableExtensions::GetTable(*c.record.AsTable(), "augmented_paint"))
            m->autoFill = HashtableExtensions::GetBool(*paint, "autofill", false);
        // The result is the bare family name; the full shader name seen on a finished material has
        // "ViziVuzuza/" in front of it.
        EXPECT_EQ(m->GetShaderName(*c.record.AsTable()), c.family) << c.name;
    }
}

TEST_F(MeshComponentTest, SceneTypePutsMeshesOnTheirLayer) {
    struct Case {
        const char* type;
        int layer;
    };
    // Types without a layer of their own, here scene2d and mainmenu, stay on layer 0. The layer is
    // read from the node's entity, so it must have been passed down from the scene.
    const Case cases[] = {{"hud", 10}, {"hud_popup", 11}, {"popup", 9}, {"scene2d", 0}, {"mainmenu", 0}};
    for (const Case& c : cases) {
        Fresh();
        Page({NodeRec(1, T({{"mesh", T({{"width", 1.0f}})}}))}, c.type);
        EXPECT_EQ(N(1)->entity()->layer, c.layer) << c.type;
    }
}

TEST_F(MeshComponentTest, DrawKeyCombinesDepthLayerAndPlace) {
    // Six nodes, so the last one is number 5 in the scene's walk.
    std::vector<Value> nodes;
    Scene* page = Page({NodeRec(1, T({})), NodeRec(2, T({})), NodeRec(3, T({})), NodeRec(4, T({})),
                        NodeRec(5, T({})), NodeRec(6, T({{"mesh", T({{"width", 1.0f}})}}), {0, 0, 0}, 2)});
    // The key is render order * 1,000,000 + 500,000 - depth * 10,000 + place. Render order 2 at
    // depth 0 and place 5 gives 2,500,005, and depth 50 takes away the whole 500,000. With the
    // page at -60 the depth is 50 - 60 = -10, which gives 2,600,005.
    MeshComponent* m = Mesh(6);
    EXPECT_EQ(m->hierarchyIndex, 5);
    EXPECT_EQ(m->VirtualRenderOrder(), 2500005);
    N(6)->transform().SetLocalPosition({0, 0, 50});
    EXPECT_EQ(m->VirtualRenderOrder(), 2000005);
    page->transform().SetLocalPosition({0, 0, -60});  // an ancestor's depth counts too
    EXPECT_EQ(m->VirtualRenderOrder(), 2600005);
    // The shift is added to the render order, 2 + 1 = 3, and the override replaces the place 5 by
    // 9. Together with the depth part of 600,000 this makes 3,600,009.
    m->shiftSortingOrder = 1;
    m->hierarchyIndexOverride = 9;
    EXPECT_EQ(m->VirtualRenderOrder(), 3600009);
}

TEST_F(MeshComponentTest, ShownPagesAreNumberedByRenderOrderAndDepth) {
    Scene* page = Page({NodeRec(1, T({{"mesh", QuadMesh(1, 1, "a")}}), {0, 0, 0}, 3),
                        NodeRec(2, T({{"mesh", QuadMesh(1, 1, "b")}}), {0, 0, 0}, 1),
                        NodeRec(3, T({{"mesh", QuadMesh(1, 1, "c")}}), {0, 0, -1}, 1),
                        NodeRec(4, T({{"mesh", QuadMesh(1, 1, "d")}}), {0, 0, 0}, 2)});
    // The keys are 3,500,000 for node 1, 2,500,003 for node 4, 1,510,002 for node 3 and 1,500,001
    // for node 2. Numbers are dealt from 31999 downwards in that order; node 3 passes node 2
    // through the 10,000 it gains at depth -1.
    Show(page);
    Frame();
    auto order = [&](int id) { return Mesh(id)->meshRenderer->sortingOrder(); };
    EXPECT_EQ(order(1), 31999);
    EXPECT_EQ(order(4), 31998);
    EXPECT_EQ(order(3), 31997) << "nearer the viewer within its layer";
    EXPECT_EQ(order(2), 31996);
    // A drag lifts a mesh above the others once its move is reported.
    Mesh(2)->shiftSortingOrder = 5;
    // Writing the shift field alone tells the manager nothing, so the call has to follow it. Node
    // 2 then counts as render order 1 + 5 = 6 and moves from last to first, and the others go down
    // by one.
    manager->UpdatePosition(Mesh(2));
    Frame();
    EXPECT_EQ(order(2), 31999);
    EXPECT_EQ(order(1), 31998);
}

TEST_F(MeshComponentTest, EnteringAPageAgainClosesTheGapsLeftByRemovedPictures) {
    Scene* page = Page({NodeRec(1, T({{"mesh", QuadMesh(1, 1, "a")}}), {0, 0, 0}, 3),
                        NodeRec(2, T({{"mesh", QuadMesh(1, 1, "b")}}), {0, 0, 0}, 1),
                        NodeRec(3, T({{"mesh", QuadMesh(1, 1, "c")}}), {0, 0, 0}, 2)});
    Show(page);
    Frame();
    auto order = [&](int id) { return Mesh(id)->meshRenderer->sortingOrder(); };
    ASSERT_EQ(order(3), 31998);
    // Taking a picture away leaves its number unused until something asks for a renumbering.
    N(3)->entity()->SetActive(false);
    Frame();
    // Node 2 keeps 31997 although 31998 is now free. A gap does no harm to the order, which is why
    // the removal alone moves nothing.
    EXPECT_EQ(order(2), 31997);
    page->PreparePlaying();
    Frame();
    EXPECT_EQ(order(1), 31999);
    EXPECT_EQ(order(2), 31998) << "entering the page renumbers without gaps";
}

TEST_F(MeshComponentTest, AMaterialKeyWithoutAPictureIsReportedWithItsNodeAndScene) {
    // The book as read from its package: it holds one picture.
    stub->assets->data = T({{"files", L({"pic.png"})}}).AsTable();
    // The material key "pic" finds "pic.png", so keys are written without the file extension.
    stub->assets->files = {"pic.png"};
    Scene* page = Page({NodeRec(1, T({{"mesh", QuadMesh(1, 1, "pic")}})),
                        NodeRec(2, T({{"mesh", QuadMesh(1, 1, "pci")}})),
                        NodeRec(3, T({{"mesh", T({{"vertices", Vectors3({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})},
                                                  {"indices", L({Ints({0, 1, 2})})},
                                                  {"materials", L({T({})})}})}}))});
    ASSERT_TRUE(page);
    // One line is right for two faulty nodes: node 2 has a key that matches nothing, while node 3
    // has no key at all and is reported in other words.
    EXPECT_EQ(log.Count("names no picture"), 1);
    EXPECT_TRUE(log.Contains("Node 2 in scene 100: material key \"pci\" names no picture in the book, so its mesh "
                             "draws white"));
    EXPECT_TRUE(log.Contains("Node 3 in scene 100: a material has no \"key\""));
    EXPECT_FALSE(log.Contains("Node 1 in"));
}

TEST_F(MeshComponentTest, TriggerContactsReachTheMeshEvents) {
    Scene* page = Page({NodeRec(1, T({{"mesh", QuadMesh(2, 2, "pic")}}))});
    Show(page);
    MeshComponent* m = Mesh(1);
    // Raising the count by hand gets the collider made without adding a pointer event.
    m->SetColliderReferenceCount(1);
    m->meshCollider->SetTrigger(true);
    // A kinematic body is not moved by forces, so the mesh stays where it is and the piece's moves
    // alone bring about the contacts.
    m->entity()->AddBehaviour<engine::Rigidbody>()->SetKinematic(true);
    std::vector<std::string> seen;
    auto entered = m->onTriggerEnter.Subscribe([&](engine::Collider* c) { seen.push_back("in:" + c->entity()->name); });
    auto left = m->onTriggerExit.Subscribe([&](engine::Collider* c) { seen.push_back("out:" + c->entity()->name); });
    engine::Entity* piece = engine::Entity::Create("piece");
    // The piece starts apart from the mesh, which reaches from -1 to 1, and a frame passes before
    // it moves in. The entry is thus caused by the move. Each new position needs a frame of its
    // own, or the piece would be back at 5 before the contact was noticed.
    piece->transform().SetPosition({5, 0, 0});
    piece->AddBehaviour<engine::BoxCollider>();
    Frame();
    piece->transform().SetPosition({0.5f, 0, 0});
    Frame();
    piece->transform().SetPosition({5, 0, 0});
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"in:piece", "out:piece"}));
}

TEST_F(MeshComponentTest, AnOpenPopupSceneDrawsAboveThePage) {
    Project* project = Open(Book({SceneRec(100, "scene2d", {{"nodes", L({NodeRec(1, T({{"mesh", QuadMesh(1, 1, "a")}}), {0, 0, 0}, 3)})}}),
                                  SceneRec(200, "popup")}));
    ASSERT_TRUE(project);
    // The popup is looked up by its id, because scenes[0] is the page.
    Scene* popup = project->references.GetScene(200);
    auto* game = popup->entity()->AddBehaviour<TracePopup>();
    game->trace = &trace;
    popup->popup = game;
    Show(project->scenes[0]);
    Frame();
    EXPECT_EQ(Mesh(1)->RendererSortingOrder(), 31999);
    Show(popup, true);
    // Empties what the trace gathered while the popup was shown, so that the comparison below sees
    // the frame's entry alone.
    trace.Take();
    Frame();
    // The page's mesh has render order 3 and so a key of 3,500,000. The popup's 6,000,000 lies
    // above it, takes 31999 and pushes the mesh down to 31998.
    EXPECT_EQ(popup->RendererSortingOrder(), 31999) << "a popup scene asks for 6,000,000";
    EXPECT_EQ(Mesh(1)->RendererSortingOrder(), 31998);
    EXPECT_EQ(trace.Take(), "popup:UpdateRenderOrder 31999") << "its game hears the number";
    popup->entity()->SetActive(false);
    // A popup that stayed in the manager's list after being switched off would go on taking the
    // top number.
    EXPECT_EQ(std::count(manager->components.begin(), manager->components.end(), popup), 0);
}

TEST_F(MeshComponentTest, ARunTimeCopySharesMaterialsButNotTheMesh) {
    stub->Put("pic");
    Value clipped = QuadMesh(2, 2, "pic");
    clipped.AsTable()->Set("clipping", true);
    clipped.AsTable()->Set("opacity", 0.5f);
    // "original" holds the id of the node to copy. Node 2 finds node 1, while 99 belongs to no
    // node, so node 3 stays empty and leaves a log line.
    Scene* page = Page({NodeRec(1, T({{"mesh", clipped}}), {0, 0, 0}, 4), NodeRec(2, T({{"mesh", T({{"original", 1}})}})),
                        NodeRec(3, T({{"mesh", T({{"original", 99}})}}))});
    MeshComponent* source = Mesh(1);
    MeshComponent* copy = Mesh(2);
    ASSERT_TRUE(copy && copy->mesh);
    // The copy has equal vertices in a mesh object of its own. Opacity and tint are written into
    // the mesh, so a shared one would carry changes from one node to the other.
    EXPECT_NE(copy->mesh.get(), source->mesh.get());
    EXPECT_EQ(copy->mesh->vertices(), source->mesh->vertices());
    EXPECT_EQ(copy->mesh->GetTriangles(0), source->mesh->GetTriangles(0));
    EXPECT_EQ(copy->materials, source->materials);
    // Node 2's record gives no render order, opacity or clipping; the three values come from the
    // source.
    EXPECT_EQ(copy->renderOrder, 4);
    EXPECT_EQ(copy->initialOpacity, 0.5f);
    EXPECT_TRUE(copy->clipping);
    EXPECT_TRUE(Mesh(3)->IsEmpty());
    EXPECT_TRUE(log.Contains("Mesh copy of node 3 skipped"));
    (void)page;

    // A copy made of a masked mesh keeps the mask on its own material copies.
    source->SetMask({0, 0, 1, 1});
    engine::Entity* e = engine::Entity::Create("copy");
    auto* later = e->AddBehaviour<MeshComponent>();
    later->Initialize(*source);
    ASSERT_EQ(later->materialsClone.size(), 1u);
    EXPECT_TRUE(later->materialsClone[0]->IsKeywordEnabled("MASK"));
    EXPECT_EQ(later->materialsClone[0]->GetVector("_MaskRect"), (engine::Vector4{0, 0, 1, 1}));
}

TEST_F(MeshComponentTest, TimelineFramesMoveTheSavedVerticesAndComeBackOnDisable) {
    Value triangle = T({{"vertices", Vectors3({{1, 0, 0}, {0, 1, 0}, {0, 0, 5}})}, {"indices", L({Ints({0, 1, 2})})},
                        {"color", Value(DataColor32(200, 100, 50, 255))}});
    Scene* page = Page({NodeRec(1, T({{"mesh", triangle}}))});
    Show(page);
    MeshComponent* m = Mesh(1);
    // Inside this test the struct hides the fixture's Frame function, so Frame() written here
    // would create an empty struct instead of running a frame.
    struct Frame {
        float pivotX, rotate0, rotate1, scaleX, scaleY;
        std::vector<engine::Vector3> vertices;
    };
    // x' = (x + 2 pivotX) scaleX - y rotate1, y' = y scaleY - (x + 2 pivotX) rotate0, z' = 0.
    const Frame frames[] = {
        {0, 0, 0, 1, 1, {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}},
        {1, 0, 0, 2, 3, {{6, 0, 0}, {4, 3, 0}, {4, 0, 0}}},
        {0, 1, -1, 1, 1, {{1, -1, 0}, {1, 1, 0}, {0, 0, 0}}},
    };
    for (const Frame& f : frames) {
        // Each call starts from the saved vertices, not from the last result. In the second frame
        // (1, 0) becomes x = (1 + 2) * 2 = 6; the third frame goes back to 1 and gives y = 0 - 1 *
        // 1 = -1. The second argument, 123, has no influence on the positions.
        m->SetSWFProperties(f.pivotX, 123, f.rotate0, f.rotate1, f.scaleX, f.scaleY, engine::Color32(255, 128, 0, 255));
        EXPECT_EQ(m->mesh->vertices(), f.vertices);
    }
    // The green channel is 100 * 128 / 255 = 50.2, stored as 50. After three calls it would be far
    // lower if each tint were applied to the tinted colour, so the component's own colour has to
    // stay the starting point.
    EXPECT_EQ(m->mesh->colors32()[0], (engine::Color32{200, 50, 0, 255})) << "tinted channel by channel";
    EXPECT_EQ(m->color, (engine::Color32{200, 100, 50, 255})) << "its own colour stays";
    N(1)->entity()->SetActive(false);
    // The third vertex has its depth of 5 back, which the frames had flattened to 0. The saved
    // vertices must therefore keep all three coordinates.
    EXPECT_EQ(m->mesh->vertices(), (std::vector<engine::Vector3>{{1, 0, 0}, {0, 1, 0}, {0, 0, 5}}));
}

}  // namespace
