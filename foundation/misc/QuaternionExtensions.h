#pragma once

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// Rotations as book records store them (right-handed Euler angles in the convention of a common web
// 3D library) turned into the engine's left-handed local Euler angles.
class QuaternionExtensions {
public:
    // Rotation orders. Only the six Tait-Bryan orders (even values) rotate; the proper-Euler orders
    // (odd values) and anything above 11 give no rotation.
    enum class RotSeq : int32_t {
        zyx = 0, zyz = 1, zxy = 2, zxz = 3, yxz = 4, yxy = 5,
        yzx = 6, yzy = 7, xyz = 8, xyx = 9, xzy = 10, xzx = 11,
    };

    // euler in degrees (x, y, z); the result, assigned as local Euler angles, gives the mirror of the
    // book's rotation: the quaternion (-qx, -qy, qz, qw) of the book's (qx, qy, qz, qw).
    static engine::Vector3 ThreeJs2VelquinEuler(const engine::Vector3& euler, RotSeq order);
    // The book's own quaternion for the angles and order, not normalised again.
    static engine::Quaternion BookQuaternion(const engine::Vector3& euler, RotSeq order);
};
