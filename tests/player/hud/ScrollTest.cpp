/*
 * Builds small book pages from records, opens them through the player and checks how a scroll
 * area, its track and its handle act on one another. Progress is the value they share: it sets the
 * area's shader offset and the handle's height on the track, and dragging either the content or
 * the handle changes it. Window lays out the usual tree of area 1, track 2 and handle 3, while two
 * tests nest their own trees to check which track, area or text box a handle attaches to. A page
 * has to be opened before the lookups and pointer helpers work, because they go through its scene.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/ui/PointerEventData.h"
#include "player/components/ScrollButtonComponent.h"
#include "player/components/ScrollComponent.h"
#include "player/components/UITextComponent.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using ViziVuzuza::Components::ScrollButtonComponent;
using ViziVuzuza::Components::ScrollComponent;
using ViziVuzuza::Components::UITextComponent;

// A scroll component of the given kind drawing a w x h quad.
Value ScrollRec(const char* type, float w, float h, std::initializer_list<std::pair<Value, Value>> more = {}) {
    // A null type leaves the "type" key out of the record, which is how the tests ask for a plain
    // scroll area.
    Value s = QuadMesh(w, h, "txt");
    if (type) s.AsTable()->Set("type", type);
    for (const auto& [k, v] : more) s.AsTable()->Set(k, v);
    return s;
}

// Returns the node it filled, so calls can be nested to write a whole tree as one expression.
Value WithChildren(Value node, std::initializer_list<Value> children) {
    node.AsTable()->Set("nodes", L(children));
    return node;
}

// A handle: the handle's own picture and its behaviour.
Value Handle(int id) {
    return NodeRec(id, T({{"scroll", ScrollRec("UIScrollButton", 1, 1)}, {"scroll_button", T({})}}));
}

class Scrolling : public ComponentFixture {
protected:
    // The camera node goes in first because At needs the scene's camera, and one frame runs before
    // the tests look at anything.
    Scene* Page(std::initializer_list<Value> nodes) {
        Value list = L({CameraNode(190)});
        for (const Value& n : nodes) list.AsList()->Add(n);
        EXPECT_TRUE(Open(Book({SceneRec(100, "scene2d", {{"nodes", list}})})));
        Scene* scene = player->project->references.GetScene(100);
        Show(scene);
        Frame();
        return scene;
    }
    // A window 10 high of a content three windows tall (range -10..10), with a track 8 high and
    // its handle.
    void Window(float heightScale = 3, float trackHeight = 8) {
        // The range follows from the sizes: content 10 * 3 = 30, less the window's 10, leaves 20,
        // so -10..10 about the centre. A heightScale of 1 leaves nothing to scroll, and a
        // trackHeight of 0 leaves the handle no travel.
        Page({WithChildren(NodeRec(1, T({{"scroll", ScrollRec(nullptr, 10, 10,
                                                               {{"width", 10}, {"height", 10}, {"height_scale", heightScale}})}})),
                           {WithChildren(NodeRec(2, T({{"scroll", ScrollRec("UIScrollPanel", 1, trackHeight, {{"height", trackHeight}})}}),
                                                 {4, 0, 0}),
                                         {Handle(3)})})});
    }
    // Also finds tracks, which are scroll components of another type; gives null when the node's
    // mesh is of another class.
    ScrollComponent* Area(int id = 1) { return dynamic_cast<ScrollComponent*>(Mesh(id)); }
    ScrollButtonComponent* Knob(int id = 3) { return N(id)->entity()->GetBehaviour<ScrollButtonComponent>(); }
    // Reads the offset from the area's cloned material, so the tests see what reaches the shader
    // and not just the stored progress.
    float Shift() { return Area()->materialsClone.at(0)->GetFloat("_Scroll"); }
    // Turns a world point into a pointer position through the page's camera, so drags can be
    // written in the same units as the window and track.
    engine::PointerEventData At(const engine::Vector3& world) {
        engine::PointerEventData e(nullptr);
        const engine::Vector3 s = player->project->references.GetScene(100)->sceneCamera->renderCamera->WorldToScreenPoint(world);
        e.position = {s.x, s.y};
        return e;
    }
};

TEST_F(Scrolling, RecordKindsAndTheirShaders) {
    EXPECT_EQ(ScrollComponent::TypeFromString("UIScrollPanel"), ScrollComponent::Type::ScrollPanel);
    EXPECT_EQ(ScrollComponent::TypeFromString("UIScrollButton"), ScrollComponent::Type::ScrollButton);
    EXPECT_EQ(ScrollComponent::TypeFromString(""), ScrollComponent::Type::Scroll);
    EXPECT_EQ(ScrollComponent::TypeFromString("UISomething"), ScrollComponent::Type::Scroll);
    Window();
    ASSERT_TRUE(Area());
    EXPECT_EQ(Area()->materialsClone.at(0)->shader()->name(), "ViziVuzuza/ScrollText");
    EXPECT_EQ(Area(2)->materials.at(0)->shader()->name(), "ViziVuzuza/Default");
    // The content is three windows tall; the window alone takes touches.
    EXPECT_NEAR(Area()->mesh->bounds().size().y, 30, 1e-4f);
    // The clip rectangle is min x, min y, max x, max y of the 10 x 10 window about its centre; it
    // does not grow with the 30-high content.
    const engine::Vector4 clip = Area()->materialsClone.at(0)->GetVector("_ScrollTextClipRect");
    EXPECT_EQ(clip, engine::Vector4(-5, -5, 5, 5));
}

TEST_F(Scrolling, ProgressMovesTheContentWithinItsRangeAndHalfAnyPull) {
    Window();
    EXPECT_FLOAT_EQ(Area()->minValue, -10);
    EXPECT_FLOAT_EQ(Area()->maxValue, 10);
    struct Case {
        float progress, shift, handleY;
    };
    // The handle runs from the top of the 8-high track (4) to its bottom (-4), and stops at the ends.
    const Case cases[] = {{0, -10, 4}, {0.5f, 0, 0}, {1, 10, -4}, {2, 20, -4}, {-1, -20, 4}, {0.25f, -5, 2}};
    // Inside 0..1 the offset is -10 + 20 * progress, so 0.25 gives -5. Beyond an end the excess
    // counts half: progress 2 is 20 too far, which adds 10 and gives 20. The handle sits at 4 - 8
    // * progress, with progress held to 0..1.
    for (const Case& c : cases) {
        SCOPED_TRACE("progress " + std::to_string(c.progress));
        Area()->SetProgress(c.progress);
        EXPECT_FLOAT_EQ(Shift(), c.shift);
        EXPECT_NEAR(N(3)->transform().localPosition().y, c.handleY, 1e-5f);
        EXPECT_FLOAT_EQ(N(3)->transform().localPosition().x, 0);
    }
}

TEST_F(Scrolling, APullPastTheEndSpringsBackOnRelease) {
    Window();
    Area()->SetProgress(2);
    // No drag is open, so the area counts as released. The two tolerances agree: 0.01 of progress
    // over a range of 20 is an offset of 0.2.
    for (int i = 0; i < 240; ++i) Frame();
    EXPECT_NEAR(Area()->Progress(), 1, 0.01f);
    EXPECT_NEAR(Shift(), 10, 0.2f);
}

TEST_F(Scrolling, DraggingTheContentAndDraggingTheHandleStayInStep) {
    Window();
    // The content dragged up by 5 (a quarter of the range) shows further down.
    auto press = At({0, 0, 0});
    Area()->OnBeginDrag(press);
    auto drag = At({0, 5, 0});
    Area()->OnDrag(drag);
    EXPECT_NEAR(Area()->Progress(), 0.25f, 1e-3f);
    EXPECT_NEAR(N(3)->transform().localPosition().y, 2, 1e-3f);
    Area()->OnEndDrag(drag);

    // The handle dragged down half its track scrolls the content to its middle past that.
    auto grab = At(N(3)->transform().position());
    // The handle is now at y 2. Moving it 4 down an 8-high track adds 4 / 8 = 0.5 to the 0.25
    // already there.
    Knob()->OnBeginDrag(grab);
    auto down = At(N(3)->transform().position() - engine::Vector3(0, 4, 0));
    Knob()->OnDrag(down);
    EXPECT_NEAR(Area()->Progress(), 0.75f, 1e-3f);
    // Never past the ends.
    auto far = At(N(3)->transform().position() - engine::Vector3(0, 40, 0));
    // Dragging by the handle stops exactly at the end, whereas SetProgress lets the content be
    // pulled past it.
    Knob()->OnDrag(far);
    EXPECT_FLOAT_EQ(Area()->Progress(), 1);
    Knob()->OnEndDrag(far);
}

TEST_F(Scrolling, ContentNoTallerThanItsWindowHidesTheTrackAndIgnoresDrags) {
    Window(1);
    EXPECT_FLOAT_EQ(Area()->minValue, Area()->maxValue);
    EXPECT_FALSE(N(2)->entity()->activeSelf()) << "the handle's track is hidden";
    auto press = At({0, 0, 0});
    Area()->OnBeginDrag(press);
    EXPECT_FALSE(Area()->scrolling);
}

TEST_F(Scrolling, AHandleOnATrackOfNoHeightIgnoresDrags) {
    Window(3, 0);
    auto grab = At(N(3)->transform().position());
    Knob()->OnBeginDrag(grab);
    Knob()->OnDrag(grab);  // no movement yet: 0 / 0
    EXPECT_FALSE(std::isnan(Shift()));
    auto down = At(N(3)->transform().position() - engine::Vector3(0, 4, 0));
    // A real movement over a zero height would divide to infinity instead of NaN, so it is tried
    // separately; progress must stay at 0.
    Knob()->OnDrag(down);
    EXPECT_FALSE(std::isnan(Shift()));
    EXPECT_FLOAT_EQ(Area()->Progress(), 0);
}

TEST_F(Scrolling, AHandleFindsItsNearestTrackAndOwner) {
    // A track inside a track inside an area inside a text box.
    Value text = NodeRec(5, T({{"ui_text", T({{"content", "Hello"}, {"size", V2(200, 100)}})}}));
    Value inner = WithChildren(NodeRec(7, T({{"scroll", ScrollRec("UIScrollPanel", 1, 4, {{"height", 4}})}})), {Handle(3)});
    Value outer = WithChildren(NodeRec(2, T({{"scroll", ScrollRec("UIScrollPanel", 1, 8, {{"height", 8}})}})), {inner});
    Value area = WithChildren(
        NodeRec(1, T({{"scroll", ScrollRec(nullptr, 10, 10, {{"width", 10}, {"height", 10}, {"height_scale", 3}})}})), {outer});
    Page({WithChildren(text, {area})});
    EXPECT_EQ(Knob()->scrollPanel, Area(7)) << "the nearest track";
    EXPECT_EQ(Knob()->parentScroll, Area(1));
    EXPECT_EQ(Area(1)->scrollButton, Knob());
    auto* box = dynamic_cast<UITextComponent*>(Mesh(5));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->scrollButton, nullptr) << "the walk ends at the area";
    // The inner track is 4 high, so its bottom is at -2; following the outer 8-high track would
    // put the handle at -4.
    Area(1)->SetProgress(1);
    EXPECT_NEAR(N(3)->transform().localPosition().y, -2, 1e-5f);
}

TEST_F(Scrolling, AHandleBelowATextBoxTakesTheLayoutItsAncestorsName) {
    // Node 8 carries the ui_text_expanded flag and sits between the text box and handle 3. Handle
    // 4 has no such ancestor, so it must land in the box's ordinary slot.
    Value handleUnderExpanded = WithChildren(
        T({{"id", 8}, {"ui_text_expanded", true}, {"components", T({})}}),
        {WithChildren(NodeRec(2, T({{"scroll", ScrollRec("UIScrollPanel", 1, 8, {{"height", 8}})}})), {Handle(3)})});
    Value plainHandle =
        WithChildren(NodeRec(6, T({{"scroll", ScrollRec("UIScrollPanel", 1, 8, {{"height", 8}})}})), {Handle(4)});
    Page({WithChildren(NodeRec(5, T({{"ui_text", T({{"content", "Hello"}, {"size", V2(200, 100)}})}})),
                       {handleUnderExpanded, plainHandle})});
    auto* box = dynamic_cast<UITextComponent*>(Mesh(5));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->expandedScrollButton, Knob(3));
    EXPECT_EQ(box->scrollButton, Knob(4));
    EXPECT_EQ(Knob(3)->textComponent, box);
    // Short text: nothing to scroll, the tracks are hidden.
    EXPECT_FALSE(N(6)->entity()->activeSelf());
}

}  // namespace
