/*
 * Checks the geometry that Cover builds: each test sets inputs such as progress, bookProgress,
 * pagesProgress and flipSide, calls Update(), then reads the vertices, index lists and flags it
 * leaves behind. Update() also returns which parts it rebuilt, so a test that reuses one Cover
 * depends on the state the previous call left, and its steps cannot be reordered freely. In the
 * coordinates used here x runs across the spread with the spine around 0, y runs along the spine,
 * and smaller z is higher above the table.
 */
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "player/flipbook/Cover.h"

namespace {

using engine::Vector3;
using FlipBook::Cover;

// Adds the straight distances between neighbouring points, so this is the length of the drawn
// polyline, not of a smooth arc. COLUMNS segments need COLUMNS + 1 points, which is why k runs
// from 1 up to and including COLUMNS.
float CurveLength(const std::array<Vector3, Cover::COLUMNS + 1>& points) {
    float length = 0.0f;
    for (int k = 1; k <= Cover::COLUMNS; ++k) length += Vector3::Distance(points[k - 1], points[k]);
    return length;
}

// The tolerance applies to each axis on its own, and a tolerance of 0 demands equal values. A
// failure is reported at these lines, not at the caller, so callers in loops need a SCOPED_TRACE
// to tell which case broke.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// progress is the cover's state: 0 is open, 1 and -1 are closed on the right and on the left.
// bookProgress shares out the pages: at 0 the left stack is empty, at 1 the right one is.
struct Pose {
    float progress, bookProgress;
};
// Walks from closed at one end, through the open book with its pages moving across, to closed at
// the other end. The last pose has both values part way at once.
const Pose kPoses[] = {{1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.3f},
                       {0.0f, 1.0f}, {-0.4f, 1.0f}, {-1.0f, 1.0f}, {0.2f, 0.7f}};

TEST(FlipBookCover, EveryPageIsTheSameWidthHoweverTheBookBends) {
    for (const auto& pose : kPoses) {
        SCOPED_TRACE(testing::Message() << "progress " << pose.progress << " book " << pose.bookProgress);
        Cover cover;
        cover.progress = pose.progress;
        cover.bookProgress = pose.bookProgress;
        cover.Update();
        // Bending brings the page's ends closer together in x, but its length along the curve has
        // to stay 3 units or the paper would appear to stretch.
        EXPECT_NEAR(CurveLength(cover.leftPagePoints), 3.0f, 1e-4f);
        EXPECT_NEAR(CurveLength(cover.rightPagePoints), 3.0f, 1e-4f);
        // Both visible pages leave the spine at the same point.
        ExpectNear(cover.leftPagePoints[0], cover.rightPagePoints[0], 1e-6f);
    }
}

TEST(FlipBookCover, MeshesHaveTheirVertexAndTriangleCounts) {
    Cover cover;
    cover.Update();
    EXPECT_EQ(Cover::COVER_VERTICES, 80);
    // The block holds 176 edge vertices followed by the two visible pages, each a grid of 21 x 21
    // = 441 points: 176 + 2 * 441 = 1058. The turning page is two such grids, one per face: 882.
    EXPECT_EQ(Cover::PAGE_BLOCK_VERTICES, 1058);
    EXPECT_EQ(Cover::FLIPPING_VERTICES, 882);
    // submeshes is a reference into the Cover above, so a Mesh must not outlive it. indexCounts
    // holds one expected size per submesh, in submesh order.
    struct Mesh {
        const char* name;
        const std::vector<std::vector<int32_t>>& submeshes;
        std::vector<size_t> indexCounts;
        int vertices;
    };
    // A page grid has 20 x 20 cells of two triangles, six indices each, which gives 2400. The page
    // block's first submesh is 82 such quads, 492 indices.
    const Mesh meshes[] = {
        {"cover", cover.coverSubmeshes, {30, 30, 30, 30, 180}, Cover::COVER_VERTICES},
        {"page block", cover.pageSubmeshes, {2 * 41 * 6, 20 * 20 * 6, 20 * 20 * 6}, Cover::PAGE_BLOCK_VERTICES},
        {"turning page", cover.flippingSubmeshes, {20 * 20 * 6, 20 * 20 * 6}, Cover::FLIPPING_VERTICES},
    };
    for (const auto& mesh : meshes) {
        SCOPED_TRACE(mesh.name);
        // Has to stop the test on a mismatch, because the loop below uses the submesh number to
        // index indexCounts as well.
        ASSERT_EQ(mesh.submeshes.size(), mesh.indexCounts.size());
        // Marks the vertices that some triangle refers to. Correct index counts alone would not
        // reveal a vertex that was left out while another was used twice.
        std::vector<bool> used(static_cast<size_t>(mesh.vertices), false);
        for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
            EXPECT_EQ(mesh.submeshes[s].size(), mesh.indexCounts[s]) << "submesh " << s;
            for (int32_t index : mesh.submeshes[s]) {
                // Both bounds are fatal checks because the index is used on the next step to write
                // into used; a negative one would turn into a huge size_t.
                ASSERT_GE(index, 0);
                ASSERT_LT(index, mesh.vertices);
                used[static_cast<size_t>(index)] = true;
            }
        }
        for (size_t v = 0; v < used.size(); ++v) EXPECT_TRUE(used[v]) << "vertex " << v << " is drawn by no triangle";
    }
    // Each strip is 20 quads of six indices, one quad per page column.
    EXPECT_EQ(cover.leftStripTriangles.size(), 120u);
    EXPECT_EQ(cover.rightStripTriangles.size(), 120u);
}

TEST(FlipBookCover, AFinishedTurnLiesExactlyOnTheLandingPage) {
    struct Case {
        Cover::FlipSide side;
        float bookProgress;
    };
    // The shares are mostly uneven, so the two stacks differ in shape and a page that settled on
    // the wrong stack's curve would not match.
    const Case cases[] = {{Cover::FlipSide::right2left, 0.2f},
                          {Cover::FlipSide::right2left, 0.8f},
                          {Cover::FlipSide::left2right, 0.5f},
                          {Cover::FlipSide::left2right, 0.9f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << static_cast<int>(c.side) << " book " << c.bookProgress);
        Cover cover;
        cover.progress = 0.0f;
        cover.bookProgress = c.bookProgress;
        cover.flipSide = c.side;
        // Builds the book before the turn, so that pagesProgress is the one input that differs at
        // the second Update().
        cover.Update();
        // The last moving frame: at exactly 1 the turning page is hidden and the stack takes over.
        cover.pagesProgress = std::nextafter(1.0f, 0.0f);
        cover.Update();
        // A page turned from right to left lands on the left stack, and the other way round. This
        // is the opposite choice to the one in Leaving().
        const auto& landing = c.side == Cover::FlipSide::right2left ? cover.leftXY() : cover.rightXY();
        // The first GRID entries are one face of the turning page; the other face follows them
        // with the same points.
        for (int g = 0; g < Cover::GRID; ++g) ExpectNear(cover.flippingVertices[g], landing[g], 1e-4f);
    }
}

// An open book at its middle with a page turning at pagesProgress.
Cover OpenBookTurning(Cover::FlipSide side, float pagesProgress) {
    Cover cover;
    cover.progress = 0.0f;
    cover.bookProgress = 0.5f;
    cover.flipSide = side;
    cover.pagesProgress = pagesProgress;
    // The Cover is new, so this single call builds the turning page even for pagesProgress 0. A
    // book already in use would not rebuild a resting page as a turning one.
    cover.Update();
    return cover;
}

// The visible page that the turning page lifts off from: the right one for right2left. A span owns
// no points, so the Cover passed in must stay alive while the result is read.
std::span<const Vector3, Cover::GRID> Leaving(const Cover& cover) {
    return cover.flipSide == Cover::FlipSide::right2left ? cover.rightXY() : cover.leftXY();
}

// At pagesProgress 0 the turning page must coincide with the page it leaves, point for point, or
// the picture would jump when a turn begins.
TEST(FlipBookCover, AnUntouchedTurningPageIsFlatAndUpright) {
    for (auto side : {Cover::FlipSide::right2left, Cover::FlipSide::left2right}) {
        SCOPED_TRACE(static_cast<int>(side));
        Cover cover = OpenBookTurning(side, 0.0f);
        EXPECT_NEAR(cover.flipPageAngle, 0.0f, 1e-4f);
        const auto& leaving = Leaving(cover);
        for (int g = 0; g < Cover::GRID; ++g) ExpectNear(cover.flippingVertices[g], leaving[g], 1e-6f);
    }
}

TEST(FlipBookCover, ATurningPageStaysBoundAtTheSpineAndLiftsOffThePage) {
    for (auto side : {Cover::FlipSide::right2left, Cover::FlipSide::left2right}) {
        SCOPED_TRACE(static_cast<int>(side));
        Cover cover = OpenBookTurning(side, 0.5f);
        EXPECT_TRUE(cover.flippingPageVisible);
        const auto& leaving = Leaving(cover);
        // Column 0 is the bound edge. There are ROWS + 1 points along it, so the last row is
        // included. Column 20, row 10, read further down, is the middle of the free edge.
        for (int j = 0; j <= Cover::ROWS; ++j)
            ExpectNear(cover.flippingVertices[Cover::GridIndex(0, j)], leaving[Cover::GridIndex(0, j)], 1e-5f);
        // Half way the free edge stands well above the book (towards -z).
        EXPECT_LT(cover.flipPageCornerCenter.z, leaving[Cover::GridIndex(20, 10)].z - 1.0f);
        // Both faces of the turning page are the same points.
        for (int g = 0; g < Cover::GRID; ++g)
            ExpectNear(cover.flippingVertices[g], cover.flippingVertices[Cover::GRID + g], 0.0f);
    }
}

// One Cover goes through every step in turn, and each expected flag describes the change since the
// Update() before it. Moving or removing a step changes what the later ones should report.
TEST(FlipBookCover, NothingIsRebuiltInAFrameWhereNoInputChanged) {
    Cover cover;
    auto first = cover.Update();
    EXPECT_TRUE(first.cover && first.pages && first.flipping && first.colliders);
    auto idle = cover.Update();
    EXPECT_FALSE(idle.cover || idle.pages || idle.flipping || idle.colliders);

    // A turn alters the page stacks and the turning page but leaves the boards alone, so the cover
    // mesh must not be rebuilt.
    cover.pagesProgress = 0.3f;
    auto turning = cover.Update();
    EXPECT_FALSE(turning.cover);
    EXPECT_TRUE(turning.pages && turning.flipping);
    EXPECT_FALSE(turning.colliders) << "colliders follow the page only while it rests";

    // At exactly 1 the page counts as landed: it is hidden and not rebuilt, and the colliders,
    // left alone during the turn, catch up now.
    cover.pagesProgress = 1.0f;
    auto landed = cover.Update();
    EXPECT_TRUE(landed.colliders);
    EXPECT_FALSE(landed.flipping);
    EXPECT_FALSE(cover.flippingPageVisible);

    cover.progress = 0.5f;
    auto opening = cover.Update();
    EXPECT_TRUE(opening.cover && opening.pages);

    // A request flag that Update() clears once it has handled it, so the caller sets it again for
    // each change. It rebuilds the pages but not the boards.
    cover.materialsChanged = true;
    auto materials = cover.Update();
    EXPECT_FALSE(materials.cover);
    EXPECT_TRUE(materials.pages);
    EXPECT_FALSE(cover.materialsChanged);
}

// The range is -1 to 1. The caller's own value is overwritten, so code that keeps adding to
// progress continues from the limit and not from the overshoot.
TEST(FlipBookCover, CoverStateOutsideItsRangeIsClampedAndWrittenBack) {
    Cover cover;
    cover.progress = 3.0f;
    cover.Update();
    EXPECT_EQ(cover.progress, 1.0f);
    cover.progress = -7.0f;
    cover.Update();
    EXPECT_EQ(cover.progress, -1.0f);
}

TEST(FlipBookCover, AClosedBookShadowsOnlyTheHalfItLiesOn) {
    struct Case {
        float progress, scaleX, positionX;
    };
    // Open, the shadow has full width and is centred on the spine. Closed, it shrinks to half and
    // its centre moves 1.75 to the side the book lies on: right for 1, left for -1.
    const Case cases[] = {{1.0f, 0.5f, 1.75f}, {-1.0f, 0.5f, -1.75f}, {0.0f, 1.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        Cover cover;
        cover.progress = c.progress;
        cover.Update();
        EXPECT_NEAR(cover.coverShadowScale.x, c.scaleX, 1e-5f);
        EXPECT_NEAR(cover.coverShadowPosition.x, c.positionX, 1e-5f);
    }
}

TEST(FlipBookCover, AClosedCoverLiesOverTheOtherHalfAPageBlockHigher) {
    struct Case {
        float progress;
        int outside, inside;  // first vertex of the folding board's two faces
        float sign;           // the side it lands on
    };
    // Each face is a run of eight vertices. Closing to 1 folds vertices 0 to 7 and 16 to 23 over
    // to the right; closing to -1 folds 8 to 15 and 24 to 31 over to the left.
    const Case cases[] = {{1.0f, 0, 16, 1.0f}, {-1.0f, 8, 24, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        Cover cover;
        cover.progress = c.progress;
        cover.Update();
        for (int base : {c.outside, c.inside})
            for (int i = 0; i < 8; ++i) {
                const Vector3& v = cover.coverVertices[base + i];
                // Multiplying by the sign lets one check serve both sides: at x = -3 with sign -1
                // the product is 3, so the vertex is on the side expected.
                EXPECT_GT(v.x * c.sign, 0.2f);
                EXPECT_LT(v.z, -0.49f);
                EXPECT_GT(v.z, -0.56f);
            }
    }
}

TEST(FlipBookCover, AllPagesOnOneSideLeaveTheOtherStackEmpty) {
    Cover cover;
    cover.progress = 0.0f;
    cover.bookProgress = 0.0f;
    cover.Update();
    // Point 0 is the spine end of the visible page. An empty stack puts it at its lowest, z =
    // -0.03, and a quarter unit to its own side of the middle.
    ExpectNear(cover.leftPagePoints[0], Vector3(-0.25f, 0.0f, -0.03f), 1e-6f);
    cover.bookProgress = 1.0f;
    cover.Update();
    ExpectNear(cover.rightPagePoints[0], Vector3(0.25f, 0.0f, -0.03f), 1e-6f);
}

}  // namespace

// The shape of the book at a few moments of a turn, as the plain formulas give it (points of the
// stacks' edges and the visible pages, points of the turning page, the page's angle and the
// middle of its free edge). The rebuild is tuned for speed; the book must look the same, whether
// it is built at once in that state or reaches it from another.
TEST(FlipBookCover, TheBookKeepsItsShapeThroughATurn) {
    using Side = Cover::FlipSide;
    // page lists the expected places of the vertices in pageIndex, and turning those in
    // turningIndex, in the same order. Changing an index means changing that column in every case.
    const struct {
        float progress, bookProgress, pagesProgress;
        Side side;
        Vector3 page[8];
        Vector3 turning[4];
        float angle;
        Vector3 corner;
    } cases[] = {
        {0.0f, 0.5f, 0.35f, Side::right2left,
         {{-0.25f, 2.25f, -0.03f}, {-1.589044f, -2.25f, -0.1107279f}, {-3.237098f, -2.25f, -0.03071393f},
          {2.038587f, 2.25f, -0.09045134f}, {2.653955f, 2.25f, -0.1814079f}, {-1.454972f, 0.0f, -0.2306966f},
          {0.8551059f, 0.8999999f, -0.2409395f}, {2.953664f, 2.25f, -0.1682018f}},
         {{2.423354f, -2.151713f, -1.201416f}, {2.711322f, 0.04491551f, -0.8106742f},
          {2.874213f, 2.264725f, -0.4840372f}, {2.255764f, -1.331748f, -0.557261f}},
         -5.828918f, {2.711322f, 0.04491551f, -0.8106742f}},
        {0.0f, 0.3f, 0.8f, Side::left2right,
         {{-0.25f, 2.25f, -0.03f}, {-1.589044f, -2.25f, -0.1107279f}, {-3.237098f, -2.25f, -0.03071393f},
          {2.038587f, 2.25f, -0.09045134f}, {2.534327f, 2.25f, -0.2341081f}, {-1.571311f, 0.0f, -0.1811146f},
          {0.7352492f, 0.8999999f, -0.2842813f}, {2.834082f, 2.25f, -0.2219922f}},
         {{2.243745f, -2.25f, -1.163836f}, {2.243745f, 0.0f, -1.163836f}, {2.243746f, 2.25f, -1.163836f},
          {1.64437f, -1.35f, -1.191152f}},
         0.0f, {2.243745f, 0.0f, -1.163836f}},
        {0.4f, 0.7f, 0.0f, Side::right2left,
         {{-0.1545085f, 2.25f, -0.3238926f}, {-0.5242285f, -2.25f, -1.619074f}, {-1.079946f, -2.25f, -3.172674f},
          {2.045873f, 2.25f, -0.06633356f}, {2.817511f, 2.25f, -0.1523144f}, {-0.2068024f, 0.0f, -1.562164f},
          {1.018595f, 0.8999999f, -0.2134513f}, {3.117272f, 2.25f, -0.140359f}},
         {{3.117272f, -2.25f, -0.1403589f}, {3.117272f, 0.0f, -0.1403589f}, {3.117272f, 2.25f, -0.1403589f},
          {2.517745f, -1.35f, -0.1641796f}},
         0.0f, {3.117272f, 0.0f, -0.1403589f}},
        {-0.6f, 0.2f, 0.6f, Side::right2left,
         {{-0.25f, 2.25f, -0.03f}, {-1.598238f, -2.25f, -0.06244114f}, {-3.24792f, -2.25f, -0.03006567f},
          {-0.5348197f, 2.25f, -2.137174f}, {-1.043526f, 2.25f, -2.65896f}, {-1.687731f, 0.0f, -0.1528202f},
          {-0.5605182f, 0.8999999f, -0.9250301f}, {-1.122234f, 2.25f, -2.948451f}},
         {{-1.121935f, -2.250016f, -2.938783f}, {-1.122209f, 0.0f, -2.946619f}, {-1.122234f, 2.25f, -2.948451f},
          {-0.9646019f, -1.350007f, -2.363695f}},
         0.003814697f, {-1.122209f, 0.0f, -2.946619f}},
        {0.0f, 0.5f, 0.1f, Side::left2right,
         {{-0.25f, 2.25f, -0.03f}, {-1.589044f, -2.25f, -0.1107279f}, {-3.237098f, -2.25f, -0.03071393f},
          {2.038587f, 2.25f, -0.09045134f}, {2.653955f, 2.25f, -0.1814079f}, {-1.454972f, 0.0f, -0.2306966f},
          {0.8551059f, 0.8999999f, -0.2409395f}, {2.953664f, 2.25f, -0.1682018f}},
         {{-2.953553f, -2.249964f, -0.1723594f}, {-2.953664f, 0.0f, -0.1682015f}, {-2.953664f, 2.25f, -0.1682015f},
          {-2.35424f, -1.35f, -0.1944776f}},
         0.001419067f, {-2.953664f, 0.0f, -0.1682015f}},
    };
    // Indices below 176 are stack edges, the next 441 the left page and the last 441 the right
    // page. Within a page the index is row * 21 + column: 220 is row 10, column 10, the middle of
    // the left page, and 1057 is the right page's last corner.
    const int pageIndex[] = {0, 30, 43, 100, 150, 176 + 220, 176 + 441 + 300, 1057};
    // 20, 230 and 440 are the free edge at rows 0, 10 and 20. 230 is also the point that
    // flipPageCornerCenter reports, so corner repeats the second turning entry. 441 + 100 is row
    // 4, column 16 of the second face.
    const int turningIndex[] = {20, 230, 440, 441 + 100};
    auto check = [&](const Cover& cover, const auto& c) {
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(testing::Message() << "page block vertex " << pageIndex[k]);
            ExpectNear(cover.pageVertices[pageIndex[k]], c.page[k], 1e-5f);
        }
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << "turning page vertex " << turningIndex[k]);
            ExpectNear(cover.flippingVertices[turningIndex[k]], c.turning[k], 1e-5f);
        }
        EXPECT_NEAR(cover.flipPageAngle, c.angle, 1e-3f);
        ExpectNear(cover.flipPageCornerCenter, c.corner, 1e-5f);
    };
    // Catches results that depend on history, such as a part that was not rebuilt because its
    // change went unnoticed. It makes the order of the cases matter.
    Cover running;  // goes from each state to the next, as one book does
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "progress " << c.progress << ", book " << c.bookProgress << ", page "
                                        << c.pagesProgress);
        Cover fresh;
        // running is updated in the resting case too, although it is not checked there, so the
        // case after it is reached from that state.
        for (Cover* cover : {&fresh, &running}) {
            cover->progress = c.progress;
            cover->bookProgress = c.bookProgress;
            cover->pagesProgress = c.pagesProgress;
            cover->flipSide = c.side;
            cover->Update();
        }
        check(fresh, c);
        // A resting page is not rebuilt as a turning one: only a fresh book built it.
        if (c.pagesProgress > 0.0f) check(running, c);
    }
}
