/*
 * Checks how a rectangle's anchors, pivot, size and anchored position turn into a local rectangle,
 * a local position and world corners. The tests build small trees with MakeRect, change one value,
 * and read the derived ones back at once, with no Update pass in between. Expected numbers are
 * worked out by hand from the parent's size, mostly 400 x 200. A counting behaviour shows which
 * changes are reported to the entity and how often.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/UIBehaviour.h"

using engine::Entity;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

class RectTransformTest : public uitest::UiTest {};

// Counts the two callbacks, so a test can tell one notification from none or from several.
struct Counter : engine::UIBehaviour {
    int dimensions = 0;
    int parent = 0;
    void OnRectTransformDimensionsChange() override { ++dimensions; }
    void OnTransformParentChanged() override { ++parent; }
};

// The rectangle is in the transform's own space, measured from its pivot: a centred pivot on a 100
// x 50 box gives x = -50, y = -25.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-4);
    EXPECT_NEAR(r.y, y, 1e-4);
    EXPECT_NEAR(r.width, w, 1e-4);
    EXPECT_NEAR(r.height, h, 1e-4);
}

}  // namespace

// The anchored position is measured from a point between the anchors, chosen by the pivot. In the
// last case pivot x is 0, so that point is the parent's left edge, and -200 + 4 gives local x
// -196. Size is the anchor span plus sizeDelta: the stretched case has 400 - 20 = 380.
TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        Rect rect;        // local
        Vector2 local;    // local position in the parent
    };
    // Parent: 400 x 200 with its pivot at the centre, so its rectangle is (-200, -100) .. (200, 100).
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}, {0, 0}},
        {"lower left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {0, 0, 100, 50}, {-190, -80}},
        {"upper right, pivot there", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-5, -5}, {-100, -50, 100, 50}, {195, 95}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {-190, -95, 380, 190}, {0, 0}},
        {"stretched across, pivot left", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {0, 30}, {4, 0}, {0, -15, 400, 30}, {-196, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture resets the engine once per test, so each case clears the entities of the one
        // before it.
        engine::Engine::Instance().Reset();
        Entity* parent = MakeRect("parent", nullptr, {400, 200});
        Entity* child = MakeRect("child", parent, c.sizeDelta, c.anchorMin, c.anchorMax, c.pivot);
        RT(child)->SetAnchoredPosition(c.anchored);
        ExpectRect(RT(child)->rect(), c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        EXPECT_NEAR(RT(child)->localPosition().x, c.local.x, 1e-4);
        EXPECT_NEAR(RT(child)->localPosition().y, c.local.y, 1e-4);
        Vector3 corners[4];
        RT(child)->GetWorldCorners(corners);
        // Corner 0 is the lower left and corner 2 the upper right. The parent sits unmoved at the
        // origin, so world coordinates equal positions in the parent.
        EXPECT_NEAR(corners[0].x, c.local.x + c.rect.x, 1e-4);
        EXPECT_NEAR(corners[2].y, c.local.y + c.rect.y + c.rect.height, 1e-4);
    }
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentsEdges) {
    Entity* parent = MakeRect("parent", nullptr, {400, 200});
    Entity* stretched = MakeRect("stretched", parent, {0, 0}, {0, 0}, {1, 1});
    Entity* topRight = MakeRect("topRight", parent, {20, 20}, {1, 1}, {1, 1}, {1, 1});
    Entity* grandchild = MakeRect("grandchild", stretched, {10, 10}, {0, 0}, {0, 0}, {0, 0});
    // Added after the tree is built, so that the sizing done by MakeRect is not counted.
    auto* counter = stretched->AddBehaviour<Counter>();

    RT(parent)->SetSizeDelta({600, 300});
    ExpectRect(RT(stretched)->rect(), -300, -150, 600, 300);
    EXPECT_EQ(counter->dimensions, 1);
    // The upper right anchor moves from (200, 100) to (300, 150), and the pivot sits right on it.
    EXPECT_NEAR(RT(topRight)->localPosition().x, 300, 1e-4);
    EXPECT_NEAR(RT(topRight)->localPosition().y, 150, 1e-4);
    // The change has to travel two levels: the stretched rectangle now starts at -300, and the
    // grandchild is anchored to that corner.
    EXPECT_NEAR(RT(grandchild)->localPosition().x, -300, 1e-4);
    // Moving the parent is not a change of the child's rectangle.
    RT(parent)->SetAnchoredPosition({50, 0});
    EXPECT_EQ(counter->dimensions, 1);
    // The local position stays -300, and the parent's shift of 50 appears only in the world
    // position.
    EXPECT_NEAR(RT(grandchild)->position().x, -250, 1e-4);
}

// With the parent's pivot at its lower left corner, that corner is the origin of its space. Local
// and anchored positions of a child anchored there are then the same numbers.
TEST_F(RectTransformTest, LocalPositionWritesMoveTheAnchoredPosition) {
    Entity* parent = MakeRect("parent", nullptr, {400, 200}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
    Entity* child = MakeRect("child", parent, {100, 100}, {0, 0}, {0, 0});
    RT(child)->SetAnchoredPosition({30, 40});
    EXPECT_NEAR(RT(child)->localPosition().x, 30, 1e-4);
    RT(child)->SetLocalPosition({70, 80, 5});
    EXPECT_NEAR(RT(child)->anchoredPosition().x, 70, 1e-4);
    EXPECT_NEAR(RT(child)->anchoredPosition().y, 80, 1e-4);
    EXPECT_NEAR(RT(child)->anchoredPosition3D().z, 5, 1e-4);
    // ... and the anchors keep it from then on.
    RT(parent)->SetPivot({0.5f, 0.5f});
    // The new pivot puts the parent's left edge at -200. The child keeps its anchored 70, so its
    // local x becomes -130 instead of staying 70.
    EXPECT_NEAR(RT(child)->localPosition().x, -200 + 70, 1e-4);
}

TEST_F(RectTransformTest, OffsetsAndEdgeInsets) {
    Entity* parent = MakeRect("parent", nullptr, {400, 200});
    Entity* child = MakeRect("child", parent, {0, 0}, {0, 0}, {1, 1});
    RT(child)->SetOffsetMin({10, 20});
    RT(child)->SetOffsetMax({-30, -40});
    // Horizontally the child runs from -200 + 10 = -190 to 200 - 30 = 170, and vertically from -80
    // to 60. That is 360 x 140, and half of each lies before the centred pivot.
    ExpectRect(RT(child)->rect(), -180, -70, 360, 140);
    EXPECT_NEAR(RT(child)->offsetMin().x, 10, 1e-4);
    EXPECT_NEAR(RT(child)->offsetMax().y, -40, 1e-4);
    // The pivot is at the middle of -190 .. 170.
    EXPECT_NEAR(RT(child)->localPosition().x, -10, 1e-4);

    struct Case {
        RectTransform::Edge edge;
        float inset, size;
        // -1 marks the axis the edge does not control, which is then not checked. Right gives 400
        // - 10 - 50 = 340 from the left, and Bottom gives 200 - 5 - 30 = 165 from the top.
        float left, top;  // resulting inset of the child's left and top edges in the parent
    };
    const Case cases[] = {
        {RectTransform::Edge::Left, 10, 50, 10, -1},
        {RectTransform::Edge::Right, 10, 50, 340, -1},
        {RectTransform::Edge::Top, 5, 30, -1, 5},
        {RectTransform::Edge::Bottom, 5, 30, -1, 165},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.edge));
        Entity* e = MakeRect("edge", parent, {20, 20});
        RT(e)->SetInsetAndSizeFromParentEdge(c.edge, c.inset, c.size);
        if (c.left >= 0) {
            EXPECT_NEAR(uitest::LeftInset(RT(e)), c.left, 1e-4);
        }
        if (c.top >= 0) {
            EXPECT_NEAR(uitest::TopInset(RT(e)), c.top, 1e-4);
        }
    }

    RT(child)->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_NEAR(RT(child)->rect().width, 100, 1e-4);
    // The anchors still span the parent's 400, so a width of 100 is stored as 100 - 400.
    EXPECT_NEAR(RT(child)->sizeDelta().x, -300, 1e-4);
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPlaceAndTellsTheBehaviours) {
    Entity* a = MakeRect("a", nullptr, {400, 200});
    Entity* b = MakeRect("b", nullptr, {100, 100});
    RT(b)->SetAnchoredPosition({300, 0});
    Entity* child = MakeRect("child", a, {10, 10}, {0, 0}, {0, 0});
    RT(child)->SetAnchoredPosition({20, 20});
    auto* counter = child->AddBehaviour<Counter>();
    // Taken before the move, as the reference for afterwards: a's corner (-200, -100) plus (20,
    // 20) is (-180, -80).
    const Vector3 world = RT(child)->position();
    child->SetParent(b, true);
    EXPECT_EQ(counter->parent, 1);
    EXPECT_NEAR(RT(child)->position().x, world.x, 1e-4);
    EXPECT_NEAR(RT(child)->position().y, world.y, 1e-4);
    // Anchored to b's lower left corner (250, -50 in world space) now.
    EXPECT_NEAR(RT(child)->anchoredPosition().x, world.x - 250, 1e-4);
    // In numbers, the anchored position goes from (20, 20) to (-430, -30) while the world place
    // stays the same.
    EXPECT_NEAR(RT(child)->anchoredPosition().y, world.y + 50, 1e-4);
}

TEST_F(RectTransformTest, ClonesKeepTheirAnchoredPlace) {
    Entity* parent = MakeRect("parent", nullptr, {400, 200});
    Entity* child = MakeRect("child", parent, {50, 60}, {1, 0}, {1, 0}, {1, 0});
    RT(child)->SetAnchoredPosition({-10, 10});
    Entity* other = MakeRect("other", nullptr, {200, 100});
    Entity* copy = Entity::Clone(child, other);
    ASSERT_TRUE(copy);
    EXPECT_NEAR(RT(copy)->anchoredPosition().x, -10, 1e-4);
    // The anchored offset is applied to the new parent's right edge at 100, giving 90. The
    // source's own local x is 200 - 10 = 190, so carrying that over would fail here.
    EXPECT_NEAR(RT(copy)->localPosition().x, 100 - 10, 1e-4);
    ExpectRect(RT(copy)->rect(), -50, 0, 50, 60);
}
