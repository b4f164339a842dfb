#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/data/CodecResult.h"
#include "foundation/data/Value.h"

namespace Tarnivel {

// A small codec between JSON-like text and data trees, used for log lines and server replies.
// The reader is lenient: besides standard JSON it takes single-quoted strings, bare words as keys
// and values, and missing or repeated commas; every number reads as a 32-bit float and whatever
// follows the first complete value is ignored. Numbers are read by the system's own digit rule
// (see the reader), which is not always the nearest float. The writer writes tables, lists, strings, numbers,
// booleans and null, with ", " between items and every character outside 0x20-0x7E escaped.
class JSON {
public:
    // Token kinds of the reader.
    static constexpr int TOKEN_NONE = 0;
    static constexpr int TOKEN_CURLY_OPEN = 1;
    static constexpr int TOKEN_CURLY_CLOSE = 2;
    static constexpr int TOKEN_SQUARED_OPEN = 3;
    static constexpr int TOKEN_SQUARED_CLOSE = 4;
    static constexpr int TOKEN_COLON = 5;
    static constexpr int TOKEN_COMMA = 6;
    static constexpr int TOKEN_STRING = 7;
    static constexpr int TOKEN_NUMBER = 8;
    static constexpr int TOKEN_TRUE = 9;
    static constexpr int TOKEN_FALSE = 10;
    static constexpr int TOKEN_NULL = 11;
    static constexpr int TOKEN_KEY_STRING = 12;

    // Deepest nesting the reader and writer accept.
    static constexpr int MaxDepth = 512;

    // The top-level value when it is a table, else null (also for any syntax failure).
    static Value JsonDecode(std::string_view json);
    // The top-level value of any kind, or null for any syntax failure; a top-level number that
    // fails to convert gives the float 0 (the failure shows only in the three-argument form).
    static Value Decode(std::string_view json);
    // Reads the value whose token starts at `index`; `success` is set false on failure (and the
    // result is then null, or 0 for a number that fails to convert). `index` ends after the value.
    static Value JsonDecode(std::string_view json, size_t& index, bool& success);
    // As Decode, with the reason and byte position of a failure.
    static DecodeResult TryDecode(std::string_view json);

    // The text of a tree; fails when some value in it has a kind the writer does not carry
    // (dates, vectors, colours, typed arrays other than int arrays), or it nests too deep or holds
    // itself.
    static TextResult JsonEncode(const Value& value);
};

}  // namespace Tarnivel

using Tarnivel::JSON;
