#pragma once

#include <cstdint>

// Plain float vectors and the four-byte colour as data trees carry them. They are storage types
// only: the engine's math types convert from them field by field.

struct DataVector2 {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const DataVector2&) const = default;
};

struct DataVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const DataVector3&) const = default;
};

struct DataVector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    bool operator==(const DataVector4&) const = default;
};

struct DataColor32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    bool operator==(const DataColor32&) const = default;
};
