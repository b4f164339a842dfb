#pragma once

#include <cstddef>
#include <cstdint>

// The elements of a BOR integer array: each is an integer header byte (major kind 0x00 for the
// value itself, any other for its complement; argument in the header below 28, else in the next
// 1, 2, 4 or 8 little-endian bytes, of which the low 32 bits count). Index arrays of meshes run to
// hundreds of thousands of elements, nearly all in one form, so they are read in runs; the codec
// calls this for the bulk of an array and reads the last few elements with its own checks. Kept
// apart from the codec so that both ways of reading runs can be tested on any processor.
class BORIntegerArray {
public:
    // Bytes a step of the bulk reader may look at; it reads only while this many remain.
    static constexpr size_t Reach = 40;

    // Reads up to `count` elements from `p` into `dst` while at least Reach bytes remain before
    // `end`, without further bounds checks. Returns how many it read and moves `p` past them.
    static uint32_t DecodeBulk(const uint8_t*& p, const uint8_t* end, int32_t* dst, uint32_t count);
    // The same without byte-shuffle instructions: what DecodeBulk does where they are missing.
    static uint32_t DecodeBulkPortable(const uint8_t*& p, const uint8_t* end, int32_t* dst, uint32_t count);
    // Whether DecodeBulk uses byte shuffles on this processor.
    static bool UsesShuffles();
};
