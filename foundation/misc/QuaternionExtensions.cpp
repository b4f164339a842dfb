/*
 * Builds a quaternion from Euler angles in degrees and a rotation order, then mirrors the rotation
 * into engine Euler angles. ThreeJs2VelquinEuler calls BookQuaternion first, asks the engine for
 * that quaternion's angles and flips two signs. Neither method keeps any state.
 */
#include "foundation/misc/QuaternionExtensions.h"

#include <cmath>

engine::Quaternion QuaternionExtensions::BookQuaternion(const engine::Vector3& euler, RotSeq order) {
    // Single-precision half angles, with the degree factor as the book tools round it.
    const float k = 0.017453292f;
    // A quaternion holds half the rotation angle: (90, 0, 0) gives hx of about 0.785, and each of
    // the six orders then yields about (0.707, 0, 0, 0.707).
    float hx = euler.x * k * 0.5f, hy = euler.y * k * 0.5f, hz = euler.z * k * 0.5f;
    float c1 = std::cos(hx), s1 = std::sin(hx);
    float c2 = std::cos(hy), s2 = std::sin(hy);
    float c3 = std::cos(hz), s3 = std::sin(hz);
    switch (order) {
        case RotSeq::zyx:
            return {s1 * c2 * c3 - c1 * s2 * s3, c1 * s2 * c3 + s1 * c2 * s3, c1 * c2 * s3 - s1 * s2 * c3,
                    c1 * c2 * c3 + s1 * s2 * s3};
        case RotSeq::zxy:
            return {s1 * c2 * c3 - c1 * s2 * s3, c1 * s2 * c3 + s1 * c2 * s3, c1 * c2 * s3 + s1 * s2 * c3,
                    c1 * c2 * c3 - s1 * s2 * s3};
        case RotSeq::yxz:
            return {s1 * c2 * c3 + c1 * s2 * s3, c1 * s2 * c3 - s1 * c2 * s3, c1 * c2 * s3 - s1 * s2 * c3,
                    c1 * c2 * c3 + s1 * s2 * s3};
        case RotSeq::yzx:
            return {s1 * c2 * c3 + c1 * s2 * s3, c1 * s2 * c3 + s1 * c2 * s3, c1 * c2 * s3 - s1 * s2 * c3,
                    c1 * c2 * c3 - s1 * s2 * s3};
        case RotSeq::xyz:
            return {s1 * c2 * c3 + c1 * s2 * s3, c1 * s2 * c3 - s1 * c2 * s3, c1 * c2 * s3 + s1 * s2 * c3,
                    c1 * c2 * c3 - s1 * s2 * s3};
        case RotSeq::xzy:
            return {s1 * c2 * c3 - c1 * s2 * s3, c1 * s2 * c3 - s1 * c2 * s3, c1 * c2 * s3 + s1 * s2 * c3,
                    c1 * c2 * c3 + s1 * s2 * s3};
        default:
            return engine::Quaternion::identity();
    }
}

engine::Vector3 QuaternionExtensions::ThreeJs2VelquinEuler(const engine::Vector3& euler, RotSeq order) {
    engine::Vector3 e = BookQuaternion(euler, order).eulerAngles();
    // Terms of qx and qy hold one sine of the x or y angle, those of qz and qw none or two, so
    // negating x and y flips just qx and qy.
    return {-e.x, -e.y, e.z};
}
