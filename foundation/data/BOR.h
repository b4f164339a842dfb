#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/data/CodecResult.h"
#include "foundation/data/Value.h"

// The system's compact binary form of a data tree: book records ("out.data"), resource records,
// the store catalogue and the book server's requests and replies. A header byte holds a 3-bit
// major kind and a 5-bit argument; engine value kinds and typed arrays have special codes;
// repeated short strings become one- or two-byte references into a ring of the last 256 strings
// (both sides keep the ring in step). Byte 0 is a leading byte the reader skips.
class BOR {
public:
    // Deepest nesting of tables and lists either side accepts (also stops a table that holds
    // itself from recursing without end).
    static constexpr int MaxDepth = 512;
    // Largest element count a typed array can carry.
    static constexpr uint32_t MaxArrayCount = 0x3FFFFF;

    // The encoding of a tree. Kinds the format does not carry (64-bit integers) are written as
    // null. A tree that cannot be written at all (a typed array longer than MaxArrayCount, nesting
    // deeper than MaxDepth, a table or list that contains itself) fails with the reason.
    static EncodeResult Encode(const Value& value);

    // The tree encoded in `bytes`. Empty input gives null. Truncated or malformed input (a value
    // cut short, a negative count, a null table key, nesting deeper than MaxDepth, a count the
    // remaining input cannot hold) fails with the position and reason; no partial tree. So does a
    // tree larger than the input's DecodeBudget: each string reference is a copy of its string.
    static DecodeResult Decode(std::span<const uint8_t> bytes);
};
