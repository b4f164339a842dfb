/*
 * Pins down the edge behaviour of the small math types: what a ray reports on a miss, which edges
 * of a shape count as inside, how colours round and clamp, and what out-of-range vector input
 * gives. Each test builds its own values and shares no state with the others.
 */
#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Plane.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "tests/engine/math/MathTestUtil.h"

using namespace engine;

namespace {

TEST(ShapesTest, PlaneRaycastFromEitherSide) {
    Plane ground(Vector3::up(), Vector3(0, 1, 0));
    float enter = -1;
    EXPECT_TRUE(ground.Raycast(Ray({0, 5, 0}, {0, -1, 0}), enter));
    EXPECT_NEAR(enter, 4.0f, 1e-5f);
    EXPECT_TRUE(ground.Raycast(Ray({0, -3, 0}, {0, 1, 0}), enter));
    EXPECT_NEAR(enter, 4.0f, 1e-5f);
    // A miss still writes enter. Here the plane lies 4 units behind the origin, so the value is
    // negative, while the parallel ray below leaves exactly 0.
    EXPECT_FALSE(ground.Raycast(Ray({0, 5, 0}, {0, 1, 0}), enter));
    EXPECT_LT(enter, 0.0f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 5, 0}, {1, 0, 0}), enter));
    EXPECT_EQ(enter, 0.0f);
    Ray slanted({0, 3, 0}, {1, -1, 0});
    ASSERT_TRUE(ground.Raycast(slanted, enter));
    EXPECT_THAT(slanted.GetPoint(enter), NearVec(Vector3(2, 1, 0), 1e-5f));
}

TEST(ShapesTest, BoundsRaysAndGrowth) {
    Bounds box({0, 0, 0}, {2, 2, 2});
    float d = -1;
    EXPECT_TRUE(box.IntersectRay(Ray({0, 0, -5}, {0, 0, 1}), d));
    EXPECT_NEAR(d, 4.0f, 1e-5f);
    // A ray that starts inside hits at distance 0, not at the far face 1 unit ahead.
    EXPECT_TRUE(box.IntersectRay(Ray({0, 0, 0}, {0, 0, 1}), d));
    EXPECT_EQ(d, 0.0f);
    EXPECT_FALSE(box.IntersectRay(Ray({0, 0, 5}, {0, 0, 1}), d));
    EXPECT_FALSE(box.IntersectRay(Ray({3, 0, -5}, {0, 0, 1}), d));
    EXPECT_TRUE(box.IntersectRay(Ray({-5, -5, -5}, {1, 1, 1})));
    // Only the face that must move does: max.x goes from 1 to 3 and min stays put.
    box.Encapsulate(Vector3(3, 0, 0));
    EXPECT_THAT(box.min(), NearVec(Vector3(-1, -1, -1), 1e-6f));
    EXPECT_THAT(box.max(), NearVec(Vector3(3, 1, 1), 1e-6f));
    EXPECT_TRUE(box.Contains({2.5f, 0, 0}));
    EXPECT_FALSE(box.Contains({3.5f, 0, 0}));
}

TEST(ShapesTest, RectEdgesAndNegativeSizes) {
    Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.Contains({0, 0}));
    // The minimum edges belong to the rectangle and the maximum edges do not, so adjoining
    // rectangles never share a point.
    EXPECT_FALSE(r.Contains({10, 0}));
    EXPECT_FALSE(r.Contains({0, 5}));
    EXPECT_EQ(r.center(), Vector2(5, 2.5f));
    // With a negative size the given corner is the maximum: 10 + -10 puts xMin at 0.
    Rect flipped(10, 5, -10, -5);
    EXPECT_EQ(flipped.xMin(), 0.0f);
    EXPECT_EQ(flipped.yMax(), 5.0f);
    EXPECT_TRUE(flipped.Contains({1, 1}));
}

TEST(ShapesTest, ColorConversionsRoundAndClamp) {
    // Channels round to nearest: 0.5 * 255 = 127.5 becomes 128, and below 0.999 * 255 = 254.7
    // becomes 255.
    EXPECT_EQ(Color32(Color(1, 0.5f, 0, 1)), Color32(255, 128, 0, 255));
    EXPECT_EQ(Color32(Color(2, -1, 0.2f, 0.999f)), Color32(255, 0, 51, 255));
    Color c = Color32(51, 102, 153, 0);
    EXPECT_NEAR(c.r, 0.2f, 1e-6f);
    EXPECT_NEAR(c.b, 0.6f, 1e-6f);
    EXPECT_EQ(c.a, 0.0f);
    for (int v = 0; v < 256; ++v) {
        auto b = static_cast<uint8_t>(v);
        EXPECT_EQ(Color32(Color(Color32(b, b, b, b))), Color32(b, b, b, b));
    }
}

TEST(ShapesTest, VectorHelpers) {
    EXPECT_THAT(Vector3::Cross(Vector3::right(), Vector3::up()), NearVec(Vector3::forward(), 1e-6f));
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    EXPECT_EQ(Vector3::zero().Normalized(), Vector3::zero());
    EXPECT_THAT(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 4), NearVec(Vector3(4, 0, 0), 1e-6f));
    // The factor 2 is clamped to 1, so the result stops at the end point.
    EXPECT_THAT(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 2), NearVec(Vector3(10, 0, 0), 1e-6f));
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90.0f, 1e-4f);
}

}  // namespace
