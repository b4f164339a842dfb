/*
 * Checks Matrix4x4 against results worked out in other ways: TRS against quaternion and vector
 * arithmetic, inverses by multiplying back to identity, and projections at points whose place in
 * clip space is known. Together the tests fix the conventions that other code depends on:
 * column-major storage, right factor first, and GL depth from -1 to 1.
 */
#include <gtest/gtest.h>

#include "engine/math/Matrix4x4.h"
#include "tests/engine/math/MathTestUtil.h"

using namespace engine;

namespace {

TEST(MatrixTest, TrsScalesThenRotatesThenMoves) {
    Vector3 t(1, 2, 3), s(2, 3, 4);
    Quaternion r = Quaternion::Euler(10, 50, -30);
    Matrix4x4 m = Matrix4x4::TRS(t, r, s);
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 2, 0.5f}};
    for (const auto& p : points) {
        // A TRS matrix has no perspective part, so both point versions must agree; MultiplyVector
        // leaves out the move.
        EXPECT_THAT(m.MultiplyPoint3x4(p), NearVec(t + r * Vector3::Scale(s, p), 1e-5f)) << p;
        EXPECT_THAT(m.MultiplyPoint(p), NearVec(t + r * Vector3::Scale(s, p), 1e-5f)) << p;
        EXPECT_THAT(m.MultiplyVector(p), NearVec(r * Vector3::Scale(s, p), 1e-5f)) << p;
    }
}

TEST(MatrixTest, InverseUndoesTrsAndProjection) {
    Matrix4x4 cases[] = {
        Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 50, -30), {2, 3, 4}),
        Matrix4x4::TRS({-5, 0, 1}, Quaternion::Euler(90, 0, 0), {0.5f, 0.5f, 0.5f}),
        Matrix4x4::Perspective(60, 1.5f, 0.3f, 100),
        Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 10),
    };
    for (const auto& m : cases) {
        // The product is tried in both orders, since each order shows up different mistakes.
        EXPECT_TRUE((m * m.Inverse()).IsIdentity());
        EXPECT_TRUE((m.Inverse() * m).IsIdentity());
    }
}

TEST(MatrixTest, SingularMatrixHasNoInverse) {
    // A zero scale on x flattens space, so the determinant is 0. The zero matrix is the signal for
    // that, and a caller must test for it.
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::identity(), {0, 1, 1});
    EXPECT_EQ(m.Inverse(), Matrix4x4::zero());
}

TEST(MatrixTest, ColumnMajorLayoutAndProduct) {
    Matrix4x4 t = Matrix4x4::Translate({4, 5, 6});
    EXPECT_FLOAT_EQ(t.m[12], 4);
    EXPECT_FLOAT_EQ(t.m[13], 5);
    EXPECT_FLOAT_EQ(t.m[14], 6);
    // Row 0, column 3 is the same cell as m[12], because the index is row + 4 * column.
    EXPECT_FLOAT_EQ(t(0, 3), 4);
    // The right factor applies first.
    Matrix4x4 m = Matrix4x4::Translate({1, 0, 0}) * Matrix4x4::Scale({2, 2, 2});
    // Scaling gives (2,2,2) and the move then (3,2,2); the other order would give (4,2,2).
    EXPECT_THAT(m.MultiplyPoint({1, 1, 1}), NearVec(Vector3(3, 2, 2), 1e-6f));
}

TEST(MatrixTest, PerspectiveMapsNearAndFarToClipDepth) {
    Matrix4x4 p = Matrix4x4::Perspective(90, 1, 1, 10);
    // Camera looks down -Z in clip space convention of GL.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -1}).z, -1.0f, 1e-5f);
    // MultiplyPoint divides by w: at the far plane z and w are both 10 before the division, giving
    // 1.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -10}).z, 1.0f, 1e-5f);
    // With a 90 degree view the half width at distance 1 is also 1, so this point lies on the
    // right edge.
    EXPECT_NEAR(p.MultiplyPoint({1, 0, -1}).x, 1.0f, 1e-5f);
}

TEST(MatrixTest, LookAtPlacesAndAims) {
    Matrix4x4 m = Matrix4x4::LookAt({0, 0, -10}, {0, 0, 0}, Vector3::up());
    // LookAt places an object and is not a view matrix: ten units ahead of it in its own space is
    // the world origin.
    EXPECT_THAT(m.MultiplyPoint3x4({0, 0, 10}), NearVec(Vector3(0, 0, 0), 1e-5f));
    EXPECT_THAT(m.MultiplyVector(Vector3::forward()), NearVec(Vector3::forward(), 1e-5f));
}

TEST(MatrixTest, RotationAndScaleReadBack) {
    Quaternion r = Quaternion::Euler(20, 30, 40);
    // Three different scales would show up any scale leaking into the rotation that is read back.
    Matrix4x4 m = Matrix4x4::TRS({1, 1, 1}, r, {2, 3, 4});
    EXPECT_THAT(m.rotation(), SameRotation(r, 1e-5f));
    EXPECT_THAT(m.lossyScale(), NearVec(Vector3(2, 3, 4), 1e-5f));
}

}  // namespace
