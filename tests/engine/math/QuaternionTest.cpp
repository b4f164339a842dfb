/*
 * Fixes the rotation conventions of Quaternion by turning known vectors, then checks that Euler
 * angles, look directions, interpolation and inverses agree with them. Rotations are compared with
 * SameRotation and not by component, because one orientation has two quaternions and often several
 * Euler triples. Degrees are used throughout.
 */
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "tests/engine/math/MathTestUtil.h"

using namespace engine;

namespace {

// One rotation, a vector to turn and where it must end up.
struct TurnCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

// Left-handed, Y up, Z forward; angles applied Z, then X, then Y.
const TurnCase kTurns[] = {
    {{0, 90, 0}, Vector3::forward(), Vector3::right()},
    {{0, -90, 0}, Vector3::forward(), Vector3::left()},
    {{90, 0, 0}, Vector3::forward(), Vector3::down()},
    {{90, 0, 0}, Vector3::up(), Vector3::forward()},
    {{0, 0, 90}, Vector3::right(), Vector3::up()},
    {{0, 0, 90}, Vector3::up(), Vector3::left()},
    // Order matters: X first turns up to forward, then Y turns forward to right.
    {{90, 90, 0}, Vector3::up(), Vector3::right()},
    // Z first turns right to up, then X turns up to forward.
    {{90, 0, 90}, Vector3::right(), Vector3::forward()},
    {{0, 180, 0}, Vector3::forward(), Vector3::back()},
};

TEST(QuaternionTest, EulerTurnsVectorsInTheEngineConvention) {
    for (const auto& c : kTurns) {
        EXPECT_THAT(Quaternion::Euler(c.euler) * c.input, NearVec(c.expected, 1e-5f))
            << "euler " << c.euler << " applied to " << c.input;
    }
}

TEST(QuaternionTest, EulerAnglesReadBackIntoZeroTo360) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    // Readings come back wrapped, so -10 reads as 350 and 370 as 10. The x angles stay off 90 and
    // 270, where y and z can be traded against each other and no single triple is right.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},   {{45, 200, 300}, {45, 200, 300}}, {{0, 370, 0}, {0, 10, 0}},
        {{80, 0, 0}, {80, 0, 0}},     {{0, 0, -45}, {0, 0, 315}},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(Quaternion::Euler(c.in).eulerAngles(), NearVec(c.out, 2e-3f)) << "euler " << c.in;
    }
}

TEST(QuaternionTest, EulerRoundTripKeepsTheRotationEverywhere) {
    // Includes the straight-up and straight-down poles, where the reading is ambiguous.
    for (float x = -180; x <= 180; x += 45)
        for (float y = -180; y <= 180; y += 60)
            for (float z = -180; z <= 180; z += 60) {
                // Just the rotation has to survive, not the numbers: x = 135 with y = z = 0 is the
                // same turn as (45, 180, 180).
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.eulerAngles();
                EXPECT_THAT(Quaternion::Euler(e), SameRotation(q, 1e-5f)) << x << " " << y << " " << z << " -> " << e;
                EXPECT_GE(e.x, 0.0f);
                // The upper end is excluded, so a tiny negative angle must not round up to exactly
                // 360.
                EXPECT_LT(e.x, 360.0f);
                EXPECT_GE(e.y, 0.0f);
                EXPECT_LT(e.y, 360.0f);
                EXPECT_GE(e.z, 0.0f);
                EXPECT_LT(e.z, 360.0f);
            }
}

TEST(QuaternionTest, EulerEqualsTheProductOfSingleAxisTurns) {
    // The rightmost factor acts first, giving Z, then X, then Y, while Euler takes its arguments
    // as x, y, z.
    Quaternion composed = Quaternion::AngleAxis(30, Vector3::up()) * Quaternion::AngleAxis(40, Vector3::right()) *
                          Quaternion::AngleAxis(50, Vector3::forward());
    EXPECT_THAT(Quaternion::Euler(40, 30, 50), SameRotation(composed, 1e-6f));
}

TEST(QuaternionTest, LookRotationPointsForwardAlongTheDirection) {
    // The inputs need not be unit length. The last two point straight up and down, where the usual
    // up vector runs along the direction and cannot fix the roll.
    const Vector3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {-0.3f, 0.1f, 0.9f}, {0, 1, 0}, {0, -1, 0}};
    for (const auto& d : directions) {
        Quaternion q = Quaternion::LookRotation(d);
        EXPECT_THAT(q * Vector3::forward(), NearVec(d.Normalized(), 1e-5f)) << d;
        if (std::fabs(d.Normalized().y) < 0.99f) {
            // Up stays in the vertical plane through forward, on the upper side.
            EXPECT_GT((q * Vector3::up()).y, 0.0f) << d;
            // A level right vector means that the result has no roll.
            EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-5f) << d;
        }
    }
}

TEST(QuaternionTest, FromToRotationTurnsOneDirectionOntoAnother) {
    struct Case {
        Vector3 from, to;
    };
    // Opposite directions have a zero cross product and so no unique axis; any half turn that
    // lands on the target will do. Lengths are ignored, so (0,2,0) to (0,3,0) is no turn at all.
    const Case cases[] = {{{1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-1, 0, 0}},
                          {{1, 1, 0}, {0, 0, 5}},  {{0, 2, 0}, {0, 3, 0}},  {{0, 1, 0}, {0, -1, 0}}};
    for (const auto& c : cases) {
        EXPECT_THAT(Quaternion::FromToRotation(c.from, c.to) * c.from.Normalized(), NearVec(c.to.Normalized(), 1e-5f))
            << c.from << " -> " << c.to;
    }
}

TEST(QuaternionTest, InterpolationTakesTheShortWayAndClamps) {
    // The two headings are 20 degrees apart through 0, so half way is no rotation; blending the
    // angle numbers would give 180, facing backwards.
    Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 350, 0);
    EXPECT_THAT(Quaternion::Slerp(a, b, 0.5f), SameRotation(Quaternion::identity(), 1e-6f));
    EXPECT_THAT(Quaternion::Lerp(a, b, 0.5f), SameRotation(Quaternion::identity(), 1e-6f));
    // A factor outside 0 to 1 stops at the nearer end.
    EXPECT_THAT(Quaternion::Slerp(a, b, 2.0f), SameRotation(b, 1e-6f));
    EXPECT_THAT(Quaternion::Slerp(a, b, -1.0f), SameRotation(a, 1e-6f));
    EXPECT_NEAR(Quaternion::Angle(a, b), 20.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 0, 0), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-2f);
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
    Quaternion q = Quaternion::Euler(33, -71, 140);
    Vector3 v(1, 2, 3);
    // The product is bracketed so that q turns v first and the inverse then brings it back.
    EXPECT_THAT(Quaternion::Inverse(q) * (q * v), NearVec(v, 1e-5f));
    EXPECT_THAT(q * Quaternion::Inverse(q), SameRotation(Quaternion::identity(), 1e-6f));
}

// A zero axis cannot be normalized, so the angle of 90 has no effect.
TEST(QuaternionTest, AngleAxisWithAZeroAxisIsNoRotation) {
    EXPECT_THAT(Quaternion::AngleAxis(90, Vector3::zero()), SameRotation(Quaternion::identity(), 1e-6f));
}

}  // namespace
