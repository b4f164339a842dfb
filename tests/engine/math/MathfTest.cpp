/*
 * Pins down the Mathf results that callers could easily assume otherwise: ties in rounding,
 * clamping, wrapping of negative values, and movement that must stop at its target. Most tests run
 * small tables of inputs with exact or nearly exact answers.
 */
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"

using engine::Mathf;

namespace {

TEST(MathfTest, SignCountsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so its sign bit does not count.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_EQ(Mathf::Sign(2.0f), 1.0f);
}

TEST(MathfTest, RoundingSendsHalvesToEven) {
    struct Case {
        float in;
        int out;
    };
    // Ties go to the even neighbour: 2.5 gives 2, but 3.5 gives 4.
    const Case cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
                          {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.out)) << c.in;
    }
}

TEST(MathfTest, ClampingAndInterpolation) {
    EXPECT_EQ(Mathf::Clamp01(-1.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp01(2.0f), 1.0f);
    EXPECT_EQ(Mathf::Lerp(10, 20, 1.5f), 20.0f);
    EXPECT_EQ(Mathf::Lerp(10, 20, -1.0f), 10.0f);
    // Without the clamp the line runs on: 10 + 10 * 1.5 = 25, where Lerp stops at 20.
    EXPECT_EQ(Mathf::LerpUnclamped(10, 20, 1.5f), 25.0f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
    // Equal ends would mean dividing by zero; the answer is 0.
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 5), 0.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
}

TEST(MathfTest, WrappingAngles) {
    struct Case {
        float t, length, repeat, pingpong;
    };
    // Repeat wraps negative input upwards, so -1 with length 3 gives 2. PingPong turns back at the
    // length: 3.5 is 0.5 past 3 and returns to 2.5.
    const Case cases[] = {{0, 3, 0, 0}, {3.5f, 3, 0.5f, 2.5f}, {-1, 3, 2, 1}, {7, 3, 1, 1}, {4, 2, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << c.t;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingpong, 1e-5f) << c.t;
    }
    struct Delta {
        float from, to, delta;
    };
    // The shorter way round is taken: 10 to 350 is 340 - 360 = -20. An exact half turn comes out
    // as +180.
    const Delta deltas[] = {{0, 90, 90}, {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, 540, 180}, {720, 0, 0}};
    for (const auto& d : deltas) EXPECT_NEAR(Mathf::DeltaAngle(d.from, d.to), d.delta, 1e-4f) << d.from << "->" << d.to;
}

TEST(MathfTest, MoveTowardsStopsAtTheTarget) {
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    // A full step would reach 12, so it is cut at the target.
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
}

TEST(MathfTest, SmoothDampReachesTheTargetWithoutOvershoot) {
    // SmoothDamp keeps its speed in velocity between calls, so the same variable must be passed
    // each time.
    float value = 0, velocity = 0;
    float previous = value;
    // 200 steps of 1/60 s are about 3.3 s, some eleven times the smoothing time of 0.3 s.
    for (int i = 0; i < 200; ++i) {
        value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, 1.0f / 60.0f);
        EXPECT_LE(value, 10.0f);
        EXPECT_GE(value, previous);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-2f);
}

TEST(MathfTest, Approximately) {
    // The two values are neighbouring floats, one step apart.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

}  // namespace
