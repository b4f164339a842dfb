#pragma once

#include <cstdint>

#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

// Plain float vectors and the four-byte colour as data trees carry them. They are storage types
// with exact (bitwise) equality, as decoded data needs; they convert to and from the engine's math
// types implicitly, so readers of a record hand them straight to transforms and meshes.

struct DataVector2 {
    float x = 0.0f;
    float y = 0.0f;
    constexpr DataVector2() = default;
    constexpr DataVector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr DataVector2(const engine::Vector2& v) : x(v.x), y(v.y) {}
    constexpr operator engine::Vector2() const { return engine::Vector2(x, y); }
    bool operator==(const DataVector2&) const = default;
};

struct DataVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    constexpr DataVector3() = default;
    constexpr DataVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr DataVector3(const engine::Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    constexpr operator engine::Vector3() const { return engine::Vector3(x, y, z); }
    bool operator==(const DataVector3&) const = default;
};

struct DataVector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    constexpr DataVector4() = default;
    constexpr DataVector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr DataVector4(const engine::Vector4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}
    constexpr operator engine::Vector4() const { return engine::Vector4(x, y, z, w); }
    bool operator==(const DataVector4&) const = default;
};

struct DataColor32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    constexpr DataColor32() = default;
    constexpr DataColor32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr DataColor32(const engine::Color32& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}
    constexpr operator engine::Color32() const { return engine::Color32(r, g, b, a); }
    bool operator==(const DataColor32&) const = default;
};
