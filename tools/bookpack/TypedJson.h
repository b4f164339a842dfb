#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/data/CodecResult.h"
#include "foundation/data/Value.h"

// The JSON form of data trees that book sources are written in. Strings, booleans, null, arrays
// (lists) and objects (tables with string keys, in order) are plain JSON; JSON integers are
// 32-bit ints; every other kind is an object with one tag key:
//
//   {"$f32": x}  {"$f64": x}  {"$v2": [x, y]}  {"$v3": [x, y, z]}  {"$v4": [x, y, z, w]}
//   {"$c32": [r, g, b, a]}  {"$date": seconds since 1980-01-01T00:00:00Z}
//   {"$bools": [...]}  {"$bytes": "base64"}  {"$ints": [...]}  {"$floats": [...]}
//   {"$v2s": [[x, y], ...]}  {"$v3s": ...}  {"$v4s": ...}  {"$c32s": [[r, g, b, a], ...]}
//   {"$table": [[key, value], ...]}   (a table with a key that is not a string)
//
// Floats are written in the shortest form that reads back to the same bits; infinities and the
// plain NaN as "Infinity", "-Infinity", "NaN", and any other NaN as its bits in hexadecimal
// ("0x7fc00001"); the reader takes all these forms.
class TypedJson {
public:
    // What a reader may do beyond plain typed JSON.
    struct ReadOptions {
        // Resolves {"$include": "NAME"}: the table is replaced by the value returned; beside other
        // keys, the included table (it must be one) gets those keys added or replaced. A
        // failure's reason is reported at the include's position. Without a resolver the tag is
        // unknown and "$include" beside other keys is a plain key.
        std::function<DecodeResult(const std::string& name)> include;
        // Filled, when given, with the byte position of the "{" of every table the text builds
        // (not those an include brings in), so that checks can point at a record's line.
        std::unordered_map<const Hashtable*, size_t>* tablePositions = nullptr;
    };

    // Indented text, typed values and typed arrays on one line each. 64-bit integers, which BOR
    // does not carry, are written as null.
    static std::string Write(const Value& value);

    // Strict JSON (RFC 8259) in the typed form. Fails with the byte position and reason for
    // syntax errors, integers outside 32 bits, untagged fractions, unknown tags, bad tag
    // payloads, repeated keys and nesting deeper than 512.
    static DecodeResult Read(std::string_view text);
    static DecodeResult Read(std::string_view text, const ReadOptions& options);

    // "line:column" (from 1) of a byte position, for messages.
    static std::string LineColumn(std::string_view text, size_t position);
};
