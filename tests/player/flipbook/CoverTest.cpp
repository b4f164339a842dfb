#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "player/flipbook/Cover.h"

namespace {

using engine::Vector3;
using FlipBook::Cover;

float CurveLength(const std::array<Vector3, Cover::COLUMNS + 1>& points) {
    float length = 0.0f;
    for (int k = 1; k <= Cover::COLUMNS; ++k) length += Vector3::Distance(points[k - 1], points[k]);
    return length;
}

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

struct Pose {
    float progress, bookProgress;
};
const Pose kPoses[] = {{1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.3f},
                       {0.0f, 1.0f}, {-0.4f, 1.0f}, {-1.0f, 1.0f}, {0.2f, 0.7f}};

TEST(FlipBookCover, EveryPageIsTheSameWidthHoweverTheBookBends) {
    for (const auto& pose : kPoses) {
        SCOPED_TRACE(testing::Message() << "progress " << pose.progress << " book " << pose.bookProgress);
        Cover cover;
        cover.progress = pose.progress;
        cover.bookProgress = pose.bookProgress;
        cover.Update();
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
    EXPECT_EQ(Cover::PAGE_BLOCK_VERTICES, 1058);
    EXPECT_EQ(Cover::FLIPPING_VERTICES, 882);
    struct Mesh {
        const char* name;
        const std::vector<std::vector<int32_t>>& submeshes;
        std::vector<size_t> indexCounts;
        int vertices;
    };
    const Mesh meshes[] = {
        {"cover", cover.coverSubmeshes, {30, 30, 30, 30, 180}, Cover::COVER_VERTICES},
        {"page block", cover.pageSubmeshes, {2 * 41 * 6, 20 * 20 * 6, 20 * 20 * 6}, Cover::PAGE_BLOCK_VERTICES},
        {"turning page", cover.flippingSubmeshes, {20 * 20 * 6, 20 * 20 * 6}, Cover::FLIPPING_VERTICES},
    };
    for (const auto& mesh : meshes) {
        SCOPED_TRACE(mesh.name);
        ASSERT_EQ(mesh.submeshes.size(), mesh.indexCounts.size());
        std::vector<bool> used(static_cast<size_t>(mesh.vertices), false);
        for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
            EXPECT_EQ(mesh.submeshes[s].size(), mesh.indexCounts[s]) << "submesh " << s;
            for (int32_t index : mesh.submeshes[s]) {
                ASSERT_GE(index, 0);
                ASSERT_LT(index, mesh.vertices);
                used[static_cast<size_t>(index)] = true;
            }
        }
        for (size_t v = 0; v < used.size(); ++v) EXPECT_TRUE(used[v]) << "vertex " << v << " is drawn by no triangle";
    }
    EXPECT_EQ(cover.leftStripTriangles.size(), 120u);
    EXPECT_EQ(cover.rightStripTriangles.size(), 120u);
}

TEST(FlipBookCover, AFinishedTurnLiesExactlyOnTheLandingPage) {
    struct Case {
        Cover::FlipSide side;
        float bookProgress;
    };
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
        cover.Update();
        // The last moving frame: at exactly 1 the turning page is hidden and the stack takes over.
        cover.pagesProgress = std::nextafter(1.0f, 0.0f);
        cover.Update();
        const auto& landing = c.side == Cover::FlipSide::right2left ? cover.leftXY : cover.rightXY;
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
    cover.Update();
    return cover;
}

const std::array<Vector3, Cover::GRID>& Leaving(const Cover& cover) {
    return cover.flipSide == Cover::FlipSide::right2left ? cover.rightXY : cover.leftXY;
}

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
        for (int j = 0; j <= Cover::ROWS; ++j)
            ExpectNear(cover.flippingVertices[Cover::GridIndex(0, j)], leaving[Cover::GridIndex(0, j)], 1e-5f);
        // Half way the free edge stands well above the book (towards -z).
        EXPECT_LT(cover.flipPageCornerCenter.z, leaving[Cover::GridIndex(20, 10)].z - 1.0f);
        // Both faces of the turning page are the same points.
        for (int g = 0; g < Cover::GRID; ++g)
            ExpectNear(cover.flippingVertices[g], cover.flippingVertices[Cover::GRID + g], 0.0f);
    }
}

TEST(FlipBookCover, NothingIsRebuiltInAFrameWhereNoInputChanged) {
    Cover cover;
    auto first = cover.Update();
    EXPECT_TRUE(first.cover && first.pages && first.flipping && first.colliders);
    auto idle = cover.Update();
    EXPECT_FALSE(idle.cover || idle.pages || idle.flipping || idle.colliders);

    cover.pagesProgress = 0.3f;
    auto turning = cover.Update();
    EXPECT_FALSE(turning.cover);
    EXPECT_TRUE(turning.pages && turning.flipping);
    EXPECT_FALSE(turning.colliders) << "colliders follow the page only while it rests";

    cover.pagesProgress = 1.0f;
    auto landed = cover.Update();
    EXPECT_TRUE(landed.colliders);
    EXPECT_FALSE(landed.flipping);
    EXPECT_FALSE(cover.flippingPageVisible);

    cover.progress = 0.5f;
    auto opening = cover.Update();
    EXPECT_TRUE(opening.cover && opening.pages);

    cover.materialsChanged = true;
    auto materials = cover.Update();
    EXPECT_FALSE(materials.cover);
    EXPECT_TRUE(materials.pages);
    EXPECT_FALSE(cover.materialsChanged);
}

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
    const Case cases[] = {{1.0f, 0, 16, 1.0f}, {-1.0f, 8, 24, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        Cover cover;
        cover.progress = c.progress;
        cover.Update();
        for (int base : {c.outside, c.inside})
            for (int i = 0; i < 8; ++i) {
                const Vector3& v = cover.coverVertices[base + i];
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
    ExpectNear(cover.leftPagePoints[0], Vector3(-0.25f, 0.0f, -0.03f), 1e-6f);
    cover.bookProgress = 1.0f;
    cover.Update();
    ExpectNear(cover.rightPagePoints[0], Vector3(0.25f, 0.0f, -0.03f), 1e-6f);
}

}  // namespace
