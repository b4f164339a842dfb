#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/data/CodecResult.h"
#include "foundation/data/Value.h"

// Data trees in the Concise Binary Object Representation, with two private rules both sides
// apply: ASCII strings travel as byte strings (major type 2) and other strings as text (major
// type 3), and, when asked for, a repeated ASCII string of 2 to 63 characters is sent as a one- or
// two-byte reference into a ring of recent strings (unassigned simple values 0xE0-0xF3 and 0xF8).
// No leading byte; numbers are big-endian.
class CBOR {
public:
    static constexpr int MaxDepth = 512;

    // 32-bit and 64-bit integers (the shortest form), strings, lists, tables, booleans and
    // floats (doubles are narrowed to 32 bits); null and every other kind as null (0xF6). Fails
    // only for nesting deeper than MaxDepth and a table or list that contains itself.
    static EncodeResult Encode(const Value& value, bool stringReferences = false);

    // Empty input gives null. Integers that fit 32 bits read as ints, larger ones as longs (and
    // beyond 64 bits signed, as doubles); half, single and double floats; tags are skipped and
    // their item read; indefinite-length lists and tables end at 0xFF; an indefinite-length
    // string runs to the next 0xFF byte. Truncated input, reserved argument codes (28-30), a null
    // table key, nesting deeper than MaxDepth and a tree larger than the input's DecodeBudget fail
    // with the position and reason.
    static DecodeResult Decode(std::span<const uint8_t> bytes);
};
