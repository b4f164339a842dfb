/*
 * Checks the conversion of Euler angles, given with an axis order, into engine Euler angles whose
 * rotation is the mirror of the original. Fixed examples come first, then a sweep over all six
 * orders that compares the book's rotation with one built separately in glm.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "foundation/misc/QuaternionExtensions.h"
#include "tests/engine/math/MathTestUtil.h"

using engine::Quaternion;
using engine::Vector3;
using RotSeq = QuaternionExtensions::RotSeq;

namespace {

// Turns the converted angles into a quaternion, because different Euler triples can describe the
// same rotation and could not be compared directly.
Quaternion NodeRotation(const Vector3& euler, RotSeq order) {
    return Quaternion::Euler(QuaternionExtensions::ThreeJs2VelquinEuler(euler, order));
}

TEST(QuaternionExtensionsTest, BookRotationExamples) {
    struct Case {
        Vector3 euler;
        RotSeq order;
        Quaternion expected;
    };
    // The sine and cosine of 45 degrees, half of a 90 degree turn. A turn about x is (h, 0, 0, h)
    // and its mirror is (-h, 0, 0, h), while a turn about z stays as it is.
    const float h = 0.70710678f;
    // Orders that repeat an axis, and values outside the enum, give no rotation whatever the
    // angles are.
    const Case cases[] = {
        {{90, 0, 0}, RotSeq::xyz, {-h, 0, 0, h}},
        {{0, 0, 90}, RotSeq::xyz, {0, 0, h, h}},
        {{0, 90, 0}, RotSeq::xyz, {0, -h, 0, h}},
        {{0, 0, 0}, RotSeq::xyz, {0, 0, 0, 1}},
        {{0, 0, 0}, RotSeq::zxy, {0, 0, 0, 1}},
        {{30, 40, 50}, RotSeq::zyz, {0, 0, 0, 1}},
        {{30, 40, 50}, RotSeq::xzx, {0, 0, 0, 1}},
        {{30, 40, 50}, static_cast<RotSeq>(12), {0, 0, 0, 1}},
        {{30, 40, 50}, static_cast<RotSeq>(-1), {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(NodeRotation(c.euler, c.order), SameRotation(c.expected, 1e-5f))
            << c.euler << " order " << static_cast<int>(c.order);
    }
    EXPECT_THAT(QuaternionExtensions::ThreeJs2VelquinEuler({0, 0, 0}, RotSeq::xyz), NearVec(Vector3(0, 0, 0), 1e-5f));
}

// For every order and a spread of angles, the node ends with the mirror (-qx, -qy, qz, qw) of the
// book's rotation; the book's rotation is checked against glm built from single-axis turns in the
// order's sequence (order "ABC" = turn about A * turn about B * turn about C).
TEST(QuaternionExtensionsTest, EveryOrderMirrorsTheBookRotation) {
    const RotSeq orders[] = {RotSeq::xyz, RotSeq::yxz, RotSeq::zxy, RotSeq::zyx, RotSeq::yzx, RotSeq::xzy};
    const char* names[] = {"xyz", "yxz", "zxy", "zyx", "yzx", "xzy"};
    for (int o = 0; o < 6; ++o) {
        // The lists give 6 * 5 * 4 = 120 angle sets per order. Each axis includes 90 or -90, so
        // every order meets the case where its middle turn lines up the other two axes.
        for (float x : {-170.0f, -45.0f, 0.0f, 30.0f, 90.0f, 135.0f})
            for (float y : {-120.0f, 0.0f, 20.0f, 89.0f, 90.0f})
                for (float z : {-90.0f, 0.0f, 60.0f, 180.0f}) {
                    Vector3 e(x, y, z);
                    Quaternion book = QuaternionExtensions::BookQuaternion(e, orders[o]);
                    // glm takes w first, so this is the identity; the engine's Quaternion takes w
                    // last.
                    glm::quat peer(1, 0, 0, 0);
                    for (const char* axis = names[o]; *axis; ++axis) {
                        // The comparisons become 1 or 0, giving the unit vector of the current
                        // axis.
                        glm::vec3 a(*axis == 'x', *axis == 'y', *axis == 'z');
                        float deg = *axis == 'x' ? x : (*axis == 'y' ? y : z);
                        peer = peer * glm::angleAxis(glm::radians(deg), a);
                    }
                    ASSERT_THAT(book, SameRotation(Quaternion(peer.x, peer.y, peer.z, peer.w), 1e-5f))
                        << names[o] << " " << e;
                    // Negating x and y mirrors the rotation in the plane z = 0: turns about z keep
                    // their direction, turns about x and y reverse.
                    Quaternion mirror(-book.x, -book.y, book.z, book.w);
                    ASSERT_THAT(NodeRotation(e, orders[o]), SameRotation(mirror, 1e-5f)) << names[o] << " " << e;
                }
    }
}

}  // namespace
