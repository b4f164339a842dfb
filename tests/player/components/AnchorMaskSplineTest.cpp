// The components that carry no picture of their own: anchors keep buttons by the screen's edges,
// masks clip the pictures below them, splines give the paths things fly along.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "player/components/AnchorComponent.h"
#include "player/components/MaskComponent.h"
#include "player/components/SplineComponent.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using engine::Vector3;
using ViziVuzuza::Components::AnchorComponent;
using ViziVuzuza::Components::MaskComponent;
using ViziVuzuza::Components::SplineComponent;

// Gives the first component that is a C or derives from it, and null for a missing node or no
// match, so that a test can assert on the result.
template <class C>
C* ComponentOf(Node* node) {
    if (!node) return nullptr;
    for (auto* c : node->components)
        if (auto* found = dynamic_cast<C*>(c)) return found;
    return nullptr;
}

class AnchorMaskSplineTest : public ComponentFixture {
protected:
    // One page of these nodes (with a camera), shown.
    Scene* Page(std::initializer_list<Value> nodes, const char* type = "scene2d") {
        // The camera is node 150, clear of the small ids the tests give the nodes they look up
        // with N.
        Value list = L({CameraNode(150)});
        for (const Value& n : nodes) list.AsList()->Add(n);
        // A book needs a page besides an overlay.
        const bool overlay = std::string(type) == "hud";
        // The page under test comes first in both books, so scenes[0] below is right for overlays
        // too. Page 200 is a filler with nothing but a camera.
        const TablePtr book = overlay ? Book({SceneRec(100, type, {{"nodes", list}}), SceneRec(200, "scene2d", {{"nodes", L({CameraNode(250)})}})})
                                      : Book({SceneRec(100, type, {{"nodes", list}})});
        if (!Open(book)) return nullptr;
        Scene* page = player->project->scenes[0];
        Show(page);
        // Tests read positions right after this call, so one frame is run here.
        Frame();
        return page;
    }
    // The logical screen and the render frame get the same size, so that whatever is computed from
    // either sees the same shape.
    void Screen(int w, int h) {
        engine::Screen::SetSize(w, h);
        engine::RenderSystem::Instance().SetFrameSize(w, h);
    }
};

// --- Anchors --------------------------------------------------------------------------------------

Value AnchorNode(int id, DataVector3 position, const char* side, float zoom, std::optional<bool> safeArea = {}) {
    Value anchor = T({{"side", side}, {"zoom", F(zoom)}});
    // Left out of the record when no value is given, so that the component's own default applies;
    // the overlay test depends on this.
    if (safeArea) anchor.AsTable()->Set("safe_area", *safeArea);
    return NodeRec(id, T({{"anchor", anchor}}), position);
}

TEST_F(AnchorMaskSplineTest, AnchoredButtonsFollowTheScreensShapeToItsEdges) {
    struct Case {
        const char* name;
        int width, height;
        const char* side;
        float zoom;
        DataVector3 position;
        float x, y;  // where the node stands once the page is shown
    };
    // The shift is AspectOffset times zoom, added for a left anchor and subtracted for a right
    // one. At 4:3 the offset is 6.5, so -40 becomes -33.5 and 40 becomes 33.5. At 2:1 it is -3.25,
    // so -20 becomes -23.25, or -26.5 with zoom 2. At 16:9 it is 0. Zoom 0, a top anchor and no
    // side leave x as it was.
    const std::vector<Case> cases = {
        {"16:9 left stays", 1280, 720, "left", 1, {-20, 3, 0}, -20, 3},
        {"4:3 left moves in", 1024, 768, "left", 1, {-40, 0, 0}, -33.5f, 0},
        {"4:3 right moves in", 1024, 768, "right", 1, {40, 0, 0}, 33.5f, 0},
        {"2:1 left moves out", 1440, 720, "left", 1, {-20, 0, 0}, -23.25f, 0},
        {"2:1 right moves out", 1440, 720, "right", 1, {20, 0, 0}, 23.25f, 0},
        {"zoom 2 doubles the shift", 1440, 720, "left", 2, {-20, 0, 0}, -26.5f, 0},
        {"zoom 0 never moves", 1024, 768, "left", 0, {-40, 1, 0}, -40, 1},
        {"top and bottom take no side shift in landscape", 1024, 768, "top", 1, {-40, 10, 0}, -40, 10},
        {"no side anchors nothing", 1024, 768, "", 1, {-40, 0, 0}, -40, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        // The screen gets its shape before the page is shown, because the position is read with no
        // more frames than the one Page runs.
        Screen(c.width, c.height);
        ASSERT_TRUE(Page({AnchorNode(10, c.position, c.side, c.zoom)})) << c.name;
        const Vector3 p = N(10)->entity()->transform().position();
        EXPECT_NEAR(p.x, c.x, 1e-3f) << c.name;
        EXPECT_NEAR(p.y, c.y, 1e-3f) << c.name;
    }
    // Positive means inwards. Both values fit a straight line that is 0 at 16:9: (16/9 - 2) *
    // 14.625 = -3.25 and (16/9 - 4/3) * 14.625 = 6.5.
    EXPECT_NEAR(AnchorComponent::AspectOffset(2.0f), -3.25f, 1e-4f);
    EXPECT_NEAR(AnchorComponent::AspectOffset(4.0f / 3.0f), 6.5f, 1e-4f);
}

TEST_F(AnchorMaskSplineTest, TopAndBottomAnchorsEachKeepClearOfTheirOwnEdgesInset) {
    // A notch 40 pixels deep at the top, a bar 20 pixels deep at the bottom, 60 at the left.
    Screen(1280, 720);
    // The rectangle is left, bottom, width and height, with y counted upwards: 20 below and 660
    // high leaves 720 - 20 - 660 = 40 at the top. 60 + 1220 = 1280, so the right edge has no
    // inset.
    engine::Screen::SetSafeArea(engine::Rect(60, 20, 1280 - 60, 720 - 20 - 40));
    // 720 pixels cover 29 world units, so a pixel is about 0.0403 units: the notch is about 1.61
    // units deep, the bar about 0.81 and the left inset about 2.42.
    const float unitsPerPixel = 29.0f / 720.0f;
    // The safe area is wider than 16:9, which shifts the side anchors outwards as well.
    const float aspect = AnchorComponent::AspectOffset(1220.0f / 660.0f);
    struct Case {
        const char* name;
        const char* side;
        float dx, dy;
    };
    // The nodes start at the origin, so the expected values are the shifts themselves. Top and
    // bottom take their own inset and no aspect shift. Left takes its inset plus the aspect shift,
    // which is negative here and so takes back part of it.
    const std::vector<Case> cases = {
        {"top moves below the notch", "top", 0, -40 * unitsPerPixel},
        {"bottom moves above the bar", "bottom", 0, 20 * unitsPerPixel},
        {"left moves right of the inset", "left", 60 * unitsPerPixel + aspect, 0},
        {"right has no inset", "right", -aspect, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        Screen(1280, 720);
        engine::Screen::SetSafeArea(engine::Rect(60, 20, 1280 - 60, 720 - 20 - 40));
        // The last argument asks for the safe area, which a plain page does not follow by default.
        ASSERT_TRUE(Page({AnchorNode(10, {0, 0, 0}, c.side, 1, true)})) << c.name;
        const Vector3 p = N(10)->entity()->transform().position();
        EXPECT_NEAR(p.x, c.dx, 1e-3f) << c.name;
        EXPECT_NEAR(p.y, c.dy, 1e-3f) << c.name;
    }
}

TEST_F(AnchorMaskSplineTest, OverlayAnchorsFollowTheSafeAreaUnlessTheRecordSaysOtherwise) {
    // The inset, and the narrower area's own aspect shift.
    const float inset = 60 * 29.0f / 720.0f + AnchorComponent::AspectOffset(1220.0f / 720.0f);
    struct Case {
        const char* name;
        const char* sceneType;
        std::optional<bool> safeArea;
        float x;
    };
    // An overlay follows the safe area unless the record says false, a page ignores it unless the
    // record says true. The cases that ignore it stay at 0 because the full 1280 by 720 screen is
    // 16:9 and has no aspect shift either.
    const std::vector<Case> cases = {
        {"overlay by default", "hud", {}, inset},
        {"page by default", "scene2d", {}, 0},
        {"page asking for it", "scene2d", true, inset},
        {"overlay refusing it", "hud", false, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        Screen(1280, 720);
        engine::Screen::SetSafeArea(engine::Rect(60, 0, 1220, 720));
        ASSERT_TRUE(Page({AnchorNode(10, {0, 0, 0}, "left", 1, c.safeArea)}, c.sceneType)) << c.name;
        EXPECT_NEAR(N(10)->entity()->transform().position().x, c.x, 1e-3f) << c.name;
    }
    // A safe area that changes while the page is shown moves the anchor in the next frame.
    Fresh();
    Screen(1280, 720);
    ASSERT_TRUE(Page({AnchorNode(10, {0, 0, 0}, "left", 1, true)}));
    EXPECT_NEAR(N(10)->entity()->transform().position().x, 0, 1e-4f);
    engine::Screen::SetSafeArea(engine::Rect(60, 0, 1220, 720));
    Frame();
    EXPECT_NEAR(N(10)->entity()->transform().position().x, inset, 1e-3f);
}

// --- Masks ----------------------------------------------------------------------------------------

Value ClippedQuad(int id, DataVector3 position, std::vector<Value> children = {}) {
    Value mesh = QuadMesh(2, 2, "red");
    mesh.AsTable()->Set("clipping", true);
    Value n = NodeRec(id, T({{"mesh", mesh}}), position);
    // Children hang below the picture and not beside it, which lets a test check that a mask
    // reaches through one picture to the next.
    if (!children.empty()) {
        Value list = L({});
        for (const Value& c : children) list.AsList()->Add(c);
        n.AsTable()->Set("nodes", list);
    }
    return n;
}
Value MaskNode(int id, DataVector3 position, float w, float h, std::vector<Value> children) {
    // The size is the whole width and height, centred on the node's position.
    Value n = NodeRec(id, T({{"mask", T({{"size", V2(w, h)}})}}), position);
    Value list = L({});
    for (const Value& c : children) list.AsList()->Add(c);
    n.AsTable()->Set("nodes", list);
    return n;
}
// Reads the window from the mesh's first cloned material, where a mask's result ends up. Without a
// mesh or a material it gives a default vector instead of following a null pointer.
engine::Vector4 MaskRectOf(MeshComponent* mesh) {
    if (!mesh || mesh->MaterialsClone().empty()) return {};
    return mesh->MaterialsClone()[0]->GetVector("_MaskRect");
}

TEST_F(AnchorMaskSplineTest, MasksClipThePicturesBelowThemAndNestedMasksNarrowTheWindow) {
    stub->Put("red", {1, 0, 0, 1});
    // Outer window (9, -5, 20, 5); the inner one (8, -1, 12, 1) on its own, (9, -1, 12, 1) inside it.
    ASSERT_TRUE(Page({MaskNode(10, {14.5f, 0, 0}, 11, 10,
                               {ClippedQuad(11, {-2, 0, 0}, {ClippedQuad(12, {0, 1, 0})}),
                                MaskNode(20, {-4.5f, 0, 0}, 4, 2, {ClippedQuad(21, {0, 0, 0})})})}));
    // Windows are left, bottom, right, top in world units. The outer one is 14.5 plus and minus
    // 5.5, and 0 plus and minus 5. The inner mask stands at 14.5 - 4.5 = 10 and would cover 8 to
    // 12, but the outer left edge at 9 cuts that to 9 to 12.
    auto* inner = ComponentOf<MaskComponent>(N(20));
    ASSERT_TRUE(inner);
    // The node also keeps a direct pointer to its mask, and it has to be this same component.
    EXPECT_EQ(N(20)->maskComponent, inner);
    // Two frames, since an inner mask takes up its outer window a frame later.
    Frame();
    Frame();
    auto expectRect = [](engine::Vector4 r, engine::Vector4 e, const char* what) {
        EXPECT_NEAR(r.x, e.x, 1e-4f) << what;
        EXPECT_NEAR(r.y, e.y, 1e-4f) << what;
        EXPECT_NEAR(r.z, e.z, 1e-4f) << what;
        EXPECT_NEAR(r.w, e.w, 1e-4f) << what;
    };
    expectRect(MaskRectOf(Mesh(11)), {9, -5, 20, 5}, "picture under the outer mask");
    expectRect(MaskRectOf(Mesh(12)), {9, -5, 20, 5}, "picture below that picture");
    expectRect(inner->rect, {9, -1, 12, 1}, "inner window, narrowed");
    expectRect(MaskRectOf(Mesh(21)), {9, -1, 12, 1}, "picture under the inner mask");
    EXPECT_TRUE(Mesh(21)->MaterialsClone()[0]->IsKeywordEnabled("MASK"));

    // Moving the outer mask moves both windows (the inner one a frame later).
    N(10)->entity()->transform().SetPosition(Vector3(15.5f, 0, 0));
    Frame();
    Frame();
    // The outer window is now 10 to 21. The inner mask moved along to 11 and would cover 9 to 13,
    // which is cut to 10 to 13.
    expectRect(MaskRectOf(Mesh(11)), {10, -5, 21, 5}, "moved outer window");
    expectRect(MaskRectOf(Mesh(21)), {10, -1, 13, 1}, "moved inner window");
}

TEST_F(AnchorMaskSplineTest, AMaskOnItsOwnIsItsSizeAroundItsPosition) {
    ASSERT_TRUE(Page({MaskNode(10, {10, 0, 0}, 4, 2, {ClippedQuad(11, {0, 0, 0})})}));
    // With no mask above it nothing narrows the window: 10 plus and minus 2, and 0 plus and minus
    // 1.
    const engine::Vector4 r = ComponentOf<MaskComponent>(N(10))->rect;
    EXPECT_NEAR(r.x, 8, 1e-4f);
    EXPECT_NEAR(r.y, -1, 1e-4f);
    EXPECT_NEAR(r.z, 12, 1e-4f);
    EXPECT_NEAR(r.w, 1, 1e-4f);
}

// --- Splines --------------------------------------------------------------------------------------

Value SplineNode(int id, std::vector<DataVector3> points, std::optional<int> smooth = {}, bool closed = false,
                 DataVector3 position = {0, 0, 0}) {
    auto array = std::make_shared<Vector3Array>(points.begin(), points.end());
    Value spline = T({{"points", Value(array)}, {"closed", closed}});
    // Left out when not given, so that the component's default is tested and not one written here.
    if (smooth) spline.AsTable()->Set("smooth", *smooth);
    return NodeRec(id, T({{"spline", spline}}), position);
}

// Catmull-Rom through the Hermite basis functions, written separately from the component's own
// power form.
Vector3 HermiteReference(const std::vector<Vector3>& P, float t, bool closed) {
    const int n = static_cast<int>(P.size());
    // t runs from 0 to 1 over all segments: n - 1 when open, n when closed, the extra one leading
    // back to the start. With 4 points, open, t = 0.5 gives x = 1.5, so a = 1 and f = 0.5: half
    // way along the segment from P[1] to P[2].
    const float x = (closed ? n : n - 1) * t;
    const int a = static_cast<int>(std::floor(x));
    const float f = x - a;
    // A closed path wraps round; the added n is needed because % keeps the sign in C++, so that -1
    // with 4 points becomes 3. An open path repeats its end point. Both matter at t = 1 too, where
    // a + 1 and a + 2 lie past the last point.
    auto at = [&](int i) { return closed ? P[((i % n) + n) % n] : P[std::clamp(i, 0, n - 1)]; };
    const Vector3 p1 = at(a), p2 = at(a + 1), p0 = at(a - 1), p3 = at(a + 2);
    // The tangent at a point is half the vector between its two neighbours, which is what makes
    // the Hermite form a Catmull-Rom curve.
    const Vector3 m1 = (p2 - p0) * 0.5f, m2 = (p3 - p1) * 0.5f;
    const float h00 = 2 * f * f * f - 3 * f * f + 1, h10 = f * f * f - 2 * f * f + f, h01 = -2 * f * f * f + 3 * f * f,
                h11 = f * f * f - f * f;
    // At f = 0 the first weight is 1 and the others are 0, so the curve passes through p1 itself.
    return p1 * h00 + m1 * h10 + p2 * h01 + m2 * h11;
}

TEST_F(AnchorMaskSplineTest, SplineSamplesLieOnTheCurveThroughTheControlPoints) {
    const std::vector<DataVector3> control = {{0, 0, 0}, {4, 3, 0}, {8, -1, 0}, {12, 2, 1}};
    std::vector<Vector3> P;
    for (const DataVector3& c : control) P.emplace_back(c.x, c.y, c.z);
    struct Case {
        const char* name;
        std::optional<int> smooth;
        bool closed;
        size_t samples;
    };
    // The sample count is control points times smooth, plus 1, open or closed: 4 * 4 + 1 = 17 and
    // 4 * 3 + 1 = 13. smooth is held between 1 and 50, so 0 gives 5 samples and 80 gives 4 * 50 +
    // 1 = 201.
    const std::vector<Case> cases = {
        {"open, 4 per point", 4, false, 17}, {"closed, 3 per point", 3, true, 13},
        {"smooth 0 acts as 1", 0, false, 5}, {"smooth 80 acts as 50", 80, false, 201},
        {"no smooth is 1", {}, true, 5},
    };
    for (const Case& c : cases) {
        Fresh();
        ASSERT_TRUE(Page({SplineNode(10, control, c.smooth, c.closed)})) << c.name;
        auto* spline = ComponentOf<SplineComponent>(N(10));
        ASSERT_TRUE(spline) << c.name;
        ASSERT_EQ(spline->points.size(), c.samples) << c.name;
        // One step fewer than samples, so i / count goes from 0 to exactly 1. In the first case 16
        // steps cover 3 segments, so the samples between the ends miss the inner control points
        // and have to be compared with the curve.
        const size_t count = c.samples - 1;
        float total = 0;
        for (size_t i = 0; i < c.samples; ++i) {
            const Vector3 expected = HermiteReference(P, static_cast<float>(i) / count, c.closed);
            EXPECT_NEAR(Vector3::Distance(spline->points[i], expected), 0, 1e-4f) << c.name << " sample " << i;
            // The total is the sum of the straight steps between samples, not the length of the
            // smooth curve.
            if (i + 1 < c.samples) total += Vector3::Distance(spline->points[i + 1], spline->points[i]);
        }
        // The last entry is 0 while totalLength is the whole sum, so length is not a running total
        // from the start.
        EXPECT_FLOAT_EQ(spline->length.back(), 0) << c.name;
        EXPECT_NEAR(spline->totalLength, total, 1e-3f) << c.name;
        if (!c.closed) {
            EXPECT_NEAR(Vector3::Distance(spline->points.front(), P.front()), 0, 1e-5f) << c.name;
            EXPECT_NEAR(Vector3::Distance(spline->points.back(), P.back()), 0, 1e-5f) << c.name;
        } else {
            EXPECT_NEAR(Vector3::Distance(spline->points.back(), P.front()), 0, 1e-5f) << c.name << ": comes back";
        }
    }
}

TEST_F(AnchorMaskSplineTest, SplineLookupsFollowTheIndexConventionInWorldSpace) {
    // Three control points, smooth 4: 13 samples; the node stands at (100, 0, 0).
    ASSERT_TRUE(Page({SplineNode(10, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 4, false, {100, 0, 0})}));
    auto* s = ComponentOf<SplineComponent>(N(10));
    ASSERT_TRUE(s);
    ASSERT_EQ(s->points.size(), 13u);
    // An index times 13 is a sample number with a fraction: 6.5 / 13 = 0.5 lies midway between
    // samples 6 and 7. The last sample, 12, begins at 12 / 13, about 0.923; from there on nothing
    // is blended, so 0.999 still gives that sample, while 1 wraps to sample 0.
    const float n = 13;
    EXPECT_NEAR(s->GetPointAt(1).x, 100, 1e-4f) << "index 1 is the start again";
    EXPECT_NEAR(s->GetPointAt(0.999f).x, 120, 1e-3f) << "the last sample";
    EXPECT_NEAR(s->GetPointAt(0).x, 100, 1e-4f);
    // The samples are in the node's own space and GetPointAt answers in world space, hence the
    // added 100.
    EXPECT_NEAR(s->GetPointAt(6.5f / n).x, 100 + (s->points[6].x + s->points[7].x) / 2, 1e-3f) << "half way between samples";
    EXPECT_FLOAT_EQ(s->LengthToIndex(0), 0);
    // A length past the end gives index 1, which GetPointAt reads as the start again.
    EXPECT_FLOAT_EQ(s->LengthToIndex(s->totalLength + 1), 1);
    for (float len : {0.5f, 3.0f, 10.0f, 19.0f}) {
        const float index = s->LengthToIndex(len);
        // The two conversions have to undo each other, from the first step up to 19 of the 20
        // units.
        EXPECT_NEAR(s->IndexToLength(index), len, 1e-3f) << len;
        EXPECT_NEAR(s->GetPointAt(index).x, 100 + len, 1e-2f) << "a straight path: length is distance";
    }
    EXPECT_FLOAT_EQ(s->IndexToLength(1.5f), s->totalLength);

    float index = 0, length = 0, distance = 0;
    // The three references are outputs: index, length along the path, and distance from the path.
    // The path starts at x = 100, so the nearest point to (107, 5) is (107, 0), 7 along and 5
    // away.
    const Vector3 closest = s->GetClosestPoint(Vector3(107, 5, 0), index, length, distance);
    EXPECT_NEAR(closest.x, 107, 1e-3f);
    EXPECT_NEAR(closest.y, 0, 1e-4f);
    EXPECT_NEAR(distance, 5, 1e-3f);
    EXPECT_NEAR(length, 7, 1e-3f);
    EXPECT_NEAR(s->GetPointAt(index).x, 107, 1e-3f);

    // Turning "up" to the path's direction: along +x, a quarter turn clockwise.
    EXPECT_NEAR(s->GetRotationAt(0.3f, Vector3(0, 1, 0)).eulerAngles().z, 270, 1e-2f);
    // On the last sample the direction points back along the path.
    EXPECT_NEAR(s->GetRotationAt(0.999f, Vector3(0, 1, 0)).eulerAngles().z, 90, 1e-2f);
}

TEST_F(AnchorMaskSplineTest, ClosestPointTiesGoToTheEarlierSegment) {
    // Out along x and back the same way: a point beside the line is as near to the way out as to
    // the way back.
    ASSERT_TRUE(Page({SplineNode(10, {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}, 1)}));
    auto* s = ComponentOf<SplineComponent>(N(10));
    ASSERT_TRUE(s);
    float index = 0, length = 0, distance = 0;
    // With smooth 1 there are 4 samples, at x = 0, about 7.78, about 7.78 and 0. The path passes x
    // = 5 at length 5 and again at about 10.56 of 15.56, both 3 units away. The first has to win,
    // and 5 lies below the half of about 7.78.
    const Vector3 p = s->GetClosestPoint(Vector3(5, 3, 0), index, length, distance);
    EXPECT_NEAR(p.x, 5, 1e-3f);
    EXPECT_NEAR(distance, 3, 1e-3f);
    EXPECT_LT(length, s->totalLength / 2) << "the way out wins";
    EXPECT_LT(index, 0.5f);
}

TEST_F(AnchorMaskSplineTest, RepeatedPointsAndClosingSegmentsGiveNoNaN) {
    struct Case {
        const char* name;
        std::vector<DataVector3> points;
        bool closed;
    };
    // A single point puts its samples all in one place, so each step has length 0, and dividing by
    // that length or taking a direction from the step would give NaN. The repeated points make
    // control points coincide at both ends of an open path.
    const std::vector<Case> cases = {
        {"closed square", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true},
        {"repeated points", {{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {5, 0, 0}}, false},
        {"one point", {{3, 3, 0}}, false},
        {"one point closed", {{3, 3, 0}}, true},
    };
    for (const Case& c : cases) {
        Fresh();
        ASSERT_TRUE(Page({SplineNode(10, c.points, 3, c.closed)})) << c.name;
        auto* s = ComponentOf<SplineComponent>(N(10));
        ASSERT_TRUE(s) << c.name;
        // The lengths go from the start to past the end. For a single point totalLength is 0, so
        // 0.1 already lies beyond the end and half the total is 0 again.
        for (float len : {0.0f, 0.1f, s->totalLength / 2, s->totalLength, s->totalLength + 1}) {
            const float index = s->LengthToIndex(len);
            EXPECT_FALSE(std::isnan(index)) << c.name << " length " << len;
            const Vector3 p = s->GetPointAt(index);
            EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y)) << c.name << " length " << len;
            const engine::Quaternion q = s->GetRotationAt(index, Vector3(0, 1, 0));
            EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.w)) << c.name << " length " << len;
        }
        float index = 0, length = 0, distance = 0;
        const Vector3 p = s->GetClosestPoint(Vector3(1, 2, 0), index, length, distance);
        EXPECT_FALSE(std::isnan(p.x) || std::isnan(index) || std::isnan(length)) << c.name;
    }
}

}  // namespace
