/*
 * Provides a four-component float vector in which w counts like the other components in lengths,
 * dot products, distances and comparison. A Vector3 widens to it implicitly, but narrowing back
 * must be written out. Most blending and stepping helpers are built from the arithmetic operators
 * further down, so a change to those operators reaches them too.
 */
#pragma once

#include <cmath>

#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Implicit, with w = 0 unless given; pass w where a different value is needed.
    constexpr Vector4(const Vector3& v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // Explicit so that w is not lost by accident. It simply drops w, without dividing by it.
    constexpr explicit operator Vector3() const { return {x, y, z}; }

    static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 one() { return {1, 1, 1, 1}; }

    // Indices 0 to 2 are x, y and z; any other value is w, with no range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Divides by the four-component length, so w affects the scale of x, y and z. A length of 1e-5
    // or less gives zero.
    Vector4 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? Vector4(x / m, y / m, z / m, w / m) : zero();
    }
    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).Magnitude(); }
    static Vector4 Scale(const Vector4& a, const Vector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    // Extrapolates for t outside 0..1, whereas Lerp clamps first.
    static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * t; }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return LerpUnclamped(a, b, t);
    }
    // Distance includes w. From zero to (0, 3, 0, 4) with a step of 2, m is 5 and the result (0,
    // 1.2, 0, 1.6). Within reach, the target is returned exactly.
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
        Vector4 d = target - current;
        float m = d.Magnitude();
        if (m <= maxDistanceDelta || m == 0.0f) return target;
        return current + d * (maxDistanceDelta / m);
    }

    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    Vector4& operator+=(const Vector4& o) { *this = *this + o; return *this; }
    Vector4& operator-=(const Vector4& o) { *this = *this - o; return *this; }
    Vector4& operator*=(float s) { *this = *this * s; return *this; }
    // Vectors closer than 1e-5 are equal, as the squared distance is compared with 1e-10. Such
    // equality is not transitive, so it does not suit hashing or exact lookup.
    bool operator==(const Vector4& o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
    bool operator!=(const Vector4& o) const { return !(*this == o); }
};

constexpr Vector4 operator*(float s, const Vector4& v) { return v * s; }

}  // namespace engine
