/*
 * Checks BinMsg's Encode, Decode and Adler32 against hand-written bytes and against zlib. Small
 * helpers turn hex text into bytes and back and build value trees, so an expected document can be
 * written as a short string. Three case tables drive the parameterised suites: values that must
 * give exact bytes and read back, foreign encodings that can be read but need not be what Encode
 * writes, and damaged input that must fail with a reason. The plain tests then cover what a table
 * cannot show easily: count and string-id boundaries, size and depth limits, random damage, full
 * round trips and date rounding.
 */
#include "foundation/prefs/BinMsg.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <sstream>

namespace {

// Splits on whitespace, so the hex needs a space between bytes; "0A0B" would be one token and keep
// just its low byte, 0B. An empty string gives an empty vector, and text that is not hex makes
// std::stoul throw, which fails the test.
std::vector<uint8_t> Bytes(std::string_view hex) {
    std::vector<uint8_t> out;
    std::istringstream in{std::string(hex)};
    std::string byte;
    while (in >> byte) {
        out.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    }
    return out;
}

// The result has no leading or trailing space, so n bytes take 3n - 1 characters. Tests that cut
// the text with substr rely on this: four bytes are 11 characters, nine are 26. Passing 6 as from
// skips the document header.
std::string Hex(const std::vector<uint8_t>& bytes, size_t from = 0) {
    std::string out;
    // Room for a space, two digits and the terminating zero.
    char buf[4];
    for (size_t i = from; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", bytes[i]);
        out += buf;
    }
    return out;
}

// A document holding one value: the six header bytes (all zero for these cases), then the value.
std::vector<uint8_t> Doc(std::string_view valueHex) { return Bytes("00 00 00 00 00 00 " + std::string(valueHex)); }

Value List(std::initializer_list<Value> items) { return Value(std::make_shared<ArrayList>(items)); }

Value Table(std::initializer_list<std::pair<Value, Value>> entries) {
    return Value(std::make_shared<Hashtable>(entries));
}

// A null is written as the single byte 00, so a list built here takes exactly count bytes after
// its own count, which lets the tests predict the encoded size.
Value Nulls(size_t count) {
    auto list = std::make_shared<ArrayList>();
    list->Items().resize(count);
    return Value(list);
}

// Distinct short strings s0, s1, ... s<count-1>.
Value DistinctStrings(size_t count, std::initializer_list<Value> then = {}) {
    auto list = std::make_shared<ArrayList>();
    for (size_t i = 0; i < count; ++i) {
        list->Add("s" + std::to_string(i));
    }
    for (const Value& v : then) {
        list->Add(v);
    }
    return Value(list);
}

DecodeResult Decode(const std::vector<uint8_t>& bytes) { return BinMsg::Decode(bytes); }

// ---------------------------------------------------------------------------------------------
// The format's byte examples: what a value is written as, and that it reads back as itself.

struct WriteCase {
    // Also becomes the test's name, with every character that is not a letter or digit turned into
    // an underscore. Two names that differ just in such characters would collide.
    const char* name;
    // A function and not a stored value, so that the tree is built while the test runs and no two
    // tests share a list or table.
    std::function<Value()> value;
    const char* hex;  // the value's bytes after the six header bytes
};

// A tag's top three bits give the kind and its low five bits start the count: 20 ASCII string, 40
// other string, 60 array, 80 list, C0 table. So "C1 21 61 07 05" is a table of one entry, a string
// of one unit, 'a', then a one-byte integer 5. Code 07 is unsigned, so -1 needs the signed
// two-byte 08, and 32768 the four-byte 09. Numbers are little-endian, counts big-endian. Int array
// elements keep their own codes; bytes, floats, vectors and colours are packed without them.
const WriteCase kWriteCases[] = {
    {"null", [] { return Value(); }, "00"},
    {"true", [] { return Value(true); }, "01"},
    {"false", [] { return Value(false); }, "02"},
    {"table a=5", [] { return Table({{"a", 5}}); }, "C1 21 61 07 05"},
    {"int 0", [] { return Value(0); }, "07 00"},
    {"int 255", [] { return Value(255); }, "07 FF"},
    {"int 256", [] { return Value(256); }, "08 00 01"},
    {"int -1", [] { return Value(-1); }, "08 FF FF"},
    {"int -32768", [] { return Value(-32768); }, "08 00 80"},
    {"int 32767", [] { return Value(32767); }, "08 FF 7F"},
    {"int 32768", [] { return Value(32768); }, "09 00 80 00 00"},
    {"int 40000", [] { return Value(40000); }, "09 40 9C 00 00"},
    {"int min", [] { return Value(std::numeric_limits<int32_t>::min()); }, "09 00 00 00 80"},
    {"long", [] { return Value(int64_t{-2}); }, "0C FE FF FF FF FF FF FF FF"},
    {"float 1", [] { return Value(1.0f); }, "0E 00 00 80 3F"},
    {"double 1", [] { return Value(1.0); }, "0F 00 00 00 00 00 00 F0 3F"},
    {"date one second after 1980", [] { return Value(DateTime::FromUtc(1980, 1, 1, 0, 0, 1)); }, "10 01 00 00 00"},
    {"vector2", [] { return Value(DataVector2{1, 2}); }, "11 00 00 80 3F 00 00 00 40"},
    {"vector3", [] { return Value(DataVector3{1, 2, -2}); }, "12 00 00 80 3F 00 00 00 40 00 00 00 C0"},
    {"vector4", [] { return Value(DataVector4{0, 0, 0, 1}); },
     "13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 3F"},
    {"color32", [] { return Value(DataColor32{1, 2, 3, 4}); }, "15 01 02 03 04"},
    {"empty string", [] { return Value(""); }, "20"},
    {"ascii string", [] { return Value("ab"); }, "22 61 62"},
    {"ascii string of 16 units has a two-byte count", [] { return Value("abcdefghijklmnop"); },
     "30 10 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70"},
    {"non-ascii unit last counts units", [] { return Value("a\u00e9"); }, "42 61 C3 A9"},
    {"non-ascii unit first counts units", [] { return Value("\u00e9a"); }, "42 C3 A9 61"},
    {"three-byte unit", [] { return Value("\u20ac"); }, "41 E2 82 AC"},
    {"surrogate pair is two units of three bytes", [] { return Value("\U0001F600"); }, "42 ED A0 BD ED B8 80"},
    {"16 units with one non-ascii", [] { return Value("abcdefghijklmno\u00e9"); },
     "50 10 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F C3 A9"},
    {"repeated string is a reference to id 0", [] { return List({"ab", "ab"}); }, "82 22 61 62 1C 00"},
    {"empty strings are never remembered", [] { return List({"", ""}); }, "82 20 20"},
    {"table keys and values share the string ids", [] { return Table({{"k", "k"}}); }, "C1 21 6B 1C 00"},
    {"empty table", [] { return Value::NewTable(); }, "C0"},
    {"empty list", [] { return Value::NewList(); }, "80"},
    {"list", [] { return List({1, true, Value()}); }, "83 07 01 01 00"},
    {"int array", [] { return Value(std::make_shared<IntArray>(IntArray{1, -1, 300})); },
     "63 09 07 01 08 FF FF 08 2C 01"},
    {"bool array", [] { return Value(std::make_shared<BoolArray>(BoolArray{true, false, true})); },
     "63 01 01 02 01"},
    {"byte array", [] { return Value(std::make_shared<ByteArray>(ByteArray{0xAA, 0xBB})); }, "62 03 AA BB"},
    {"float array", [] { return Value(std::make_shared<FloatArray>(FloatArray{1.5f})); }, "61 0E 00 00 C0 3F"},
    {"vector2 array", [] { return Value(std::make_shared<Vector2Array>(Vector2Array{{1, 2}})); },
     "61 11 00 00 80 3F 00 00 00 40"},
    {"color32 array", [] { return Value(std::make_shared<Color32Array>(Color32Array{{1, 2, 3, 4}, {5, 6, 7, 8}})); },
     "62 15 01 02 03 04 05 06 07 08"},
    {"empty int array", [] { return Value(std::make_shared<IntArray>()); }, "60 09"},
};

// Takes its cases from kWriteCases and needs no set-up of its own.
class BinMsgWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(BinMsgWrite, GivesTheFormatsBytesAndReadsBack) {
    const WriteCase& c = GetParam();
    const Value value = c.value();
    const std::vector<uint8_t> encoded = BinMsg::Encode(value).value;
    // Doc supplies a header of zeros, which matches because the first header byte is the number of
    // string ids shifted right by 8, and these values give out far fewer than 256.
    EXPECT_EQ(Hex(encoded), Hex(Doc(c.hex)));
    const DecodeResult decoded = Decode(encoded);
    ASSERT_TRUE(decoded.ok) << decoded.reason << " at " << decoded.position;
    // The case holds a UTC date and Decode returns a local one, so the instants are compared and
    // not the values. The date in the table is a whole second, so nothing is lost in writing it.
    if (value.IsDate()) {
        EXPECT_EQ(decoded.value.AsDate().UnixMicroseconds(), value.AsDate().UnixMicroseconds());
    } else {
        EXPECT_EQ(decoded.value, value);
    }
}

INSTANTIATE_TEST_SUITE_P(ByteExamples, BinMsgWrite, testing::ValuesIn(kWriteCases),
                         [](const testing::TestParamInfo<WriteCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 // GoogleTest accepts letters, digits and underscores in a
                                 // parameter name. The cast matters because std::isalnum is
                                 // undefined for a negative char.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// Count forms: the first byte's low bits say how many bytes the count takes; 2047 is the first
// three-byte count, although two bytes could hold it.
TEST(BinMsgCount, EachFormStartsWhereTheFormatSays) {
    // 15 still fits in the tag: 80 + 0F. From 16 the tag is 90 plus the count's top three bits, so
    // 2046 (7FE) gives 97 FE. From 2047 it is 98 plus the top two bits and two more bytes, so
    // 262143 (3FFFF) gives 9B FF FF. From 262144 it is 9C plus the top two bits and three more
    // bytes.
    const struct {
        size_t count;
        const char* prefix;
    } cases[] = {
        {15, "8F"},          {16, "90 10"},       {2046, "97 FE"},        {2047, "98 07 FF"},
        {262143, "9B FF FF"}, {262144, "9C 04 00 00"},
    };
    for (const auto& c : cases) {
        const Value value = Nulls(c.count);
        const std::vector<uint8_t> encoded = BinMsg::Encode(value).value;
        const std::string want = c.prefix;
        EXPECT_EQ(Hex(encoded, 6).substr(0, want.size()), want) << c.count;
        // Header, count and one byte for each null; a count written in a longer form than expected
        // would show here as well.
        EXPECT_EQ(encoded.size(), 6 + Bytes(c.prefix).size() + c.count) << c.count;
        const DecodeResult decoded = Decode(encoded);
        ASSERT_TRUE(decoded.ok) << decoded.reason;
        EXPECT_EQ(decoded.value.AsList()->Count(), c.count);
    }
}

// The keys are all different, so they also run far past the 65536 string ids the format can give;
// the later keys have to be written in full and still come back.
TEST(BinMsgCount, TableOf262144EntriesUsesTheFourByteForm) {
    auto table = std::make_shared<Hashtable>();
    table->Reserve(262144);
    for (int i = 0; i < 262144; ++i) {
        table->Set(std::to_string(i), i);
    }
    const std::vector<uint8_t> encoded = BinMsg::Encode(Value(table)).value;
    // 11 characters are the first four bytes: C0 + 1C for the form, then 04 00 00, which is
    // 262144.
    EXPECT_EQ(Hex(encoded, 6).substr(0, 11), "DC 04 00 00");
    const DecodeResult decoded = Decode(encoded);
    ASSERT_TRUE(decoded.ok) << decoded.reason;
    // Both sides are dereferenced so that the contents are compared; the two pointers would never
    // be equal.
    EXPECT_EQ(*decoded.value.AsTable(), *table);
}

// Typed arrays at each count form's edges, alone (the buffer ends right after the array) and with a
// value after them. Every element's last byte is non-zero, so a byte lost at the end shows. The
// largest count a book's byte array can have (4,194,303) only for bytes, to keep the test quick.
TEST(BinMsgCount, TypedArraysAtEveryCountFormEdgeComeBackExactly) {
    // The element type is whatever make returns, so the lambdas below cast their results: without
    // the cast to uint8_t, the byte case would build an array of another type.
    auto filled = [](size_t n, auto make) {
        using T = decltype(make(size_t{0}));
        auto v = std::make_shared<std::vector<T>>(n);
        for (size_t i = 0; i < n; ++i) {
            (*v)[i] = make(i);
        }
        return Value(v);
    };
    // Runs from 1.5 to 1000.5, all exact in a float and none zero. The last byte of a
    // little-endian float holds the sign and most of the exponent, so it is non-zero for both f(i)
    // and -f(i).
    auto f = [](size_t i) { return static_cast<float>(i % 1000) + 1.5f; };
    const struct {
        const char* kind;
        std::function<Value(size_t)> make;
    } kinds[] = {
        {"bytes", [&](size_t n) { return filled(n, [](size_t i) { return static_cast<uint8_t>(i % 255 + 1); }); }},
        {"ints", [&](size_t n) { return filled(n, [](size_t i) { return static_cast<int32_t>(i * 7919 + 1); }); }},
        {"floats", [&](size_t n) { return filled(n, f); }},
        {"vector2s", [&](size_t n) { return filled(n, [&](size_t i) { return DataVector2{f(i), -f(i)}; }); }},
        {"vector3s", [&](size_t n) { return filled(n, [&](size_t i) { return DataVector3{f(i), 2, -f(i)}; }); }},
        {"vector4s", [&](size_t n) { return filled(n, [&](size_t i) { return DataVector4{1, f(i), 3, -f(i)}; }); }},
        {"colors", [&](size_t n) {
             return filled(n, [](size_t i) { return DataColor32{1, 2, 3, static_cast<uint8_t>(i % 255 + 1)}; });
         }},
        {"bools", [](size_t n) { return Value(std::make_shared<BoolArray>(n, true)); }},
        {"ascii string", [](size_t n) { return Value(std::string(n, 'q')); }},
    };
    for (const size_t count : {size_t{15}, size_t{16}, size_t{2046}, size_t{2047}, size_t{262143}, size_t{262144},
                               size_t{4194303}}) {
        for (const auto& k : kinds) {
            // Skips the largest count for every kind but bytes. This also keeps the int elements
            // in range: the largest index they see is 262143, and 262143 * 7919 + 1 is
            // 2,075,910,418, still below the int32_t limit.
            if (count > 262144 && std::string_view(k.kind) != "bytes") {
                continue;
            }
            // The assertions below do not say which array they concern; this adds the kind and
            // count to any failure.
            SCOPED_TRACE(std::string(k.kind) + " of " + std::to_string(count));
            const Value array = k.make(count);
            // The second form puts a string after the array, so a reader that takes one byte too
            // many or too few for the array misreads what follows.
            for (const Value& value : {array, List({array, "after"})}) {
                const EncodeResult encoded = BinMsg::Encode(value);
                ASSERT_TRUE(encoded) << encoded.reason;
                const DecodeResult decoded = Decode(encoded.value);
                ASSERT_TRUE(decoded.ok) << decoded.reason;
                // ASSERT_EQ would try to print both values on failure, and these can hold millions
                // of elements.
                ASSERT_TRUE(decoded.value == value);
            }
        }
    }
}

// String ids: references to ids below 1024 take tags 28-31 and one byte, later ids tag 27 and two
// bytes; the header's first byte is the high byte of the number of ids given.
TEST(BinMsgStrings, ReferencesTakeTheShortFormBelowId1024) {
    // The repeated string has id distinct - 1. With 257 strings that is 256, so the tag is 1C + 1
    // and the byte 00; with 1024 it is 1023, giving 1F FF, the last short reference. Id 1024 then
    // needs 1B and the id as two bytes, low byte first: 00 04.
    const struct {
        size_t distinct;  // strings before the repeat; the repeated one is the last of them
        const char* tail;
    } cases[] = {
        {1, "1C 00"}, {256, "1C FF"}, {257, "1D 00"}, {1024, "1F FF"}, {1025, "1B 00 04"},
    };
    for (const auto& c : cases) {
        const Value list = DistinctStrings(c.distinct, {Value("s" + std::to_string(c.distinct - 1))});
        const std::vector<uint8_t> encoded = BinMsg::Encode(list).value;
        const std::string hex = Hex(encoded);
        const std::string tail = c.tail;
        // Without this check a shorter result would make the unsigned subtraction below wrap, and
        // substr would throw instead of giving a readable failure.
        ASSERT_GE(hex.size(), tail.size());
        EXPECT_EQ(hex.substr(hex.size() - tail.size()), tail) << c.distinct;
        // The repeat itself gets no new id, so the count is distinct and not distinct + 1: 257
        // strings give 1, and 1025 give 4.
        EXPECT_EQ(encoded[0], static_cast<uint8_t>(c.distinct >> 8)) << c.distinct;
        const DecodeResult decoded = Decode(encoded);
        ASSERT_TRUE(decoded.ok) << decoded.reason;
        EXPECT_EQ(decoded.value, list) << c.distinct;
    }
}

TEST(BinMsgStrings, LongStringsAreAlwaysWrittenInFullAndTakeNoId) {
    // 256 units need a two-byte count, 31 00, so each copy takes 2 + 256 bytes in the sum below.
    const std::string longText(256, 'x');
    const Value list = List({longText, longText, "a", "a"});
    const std::vector<uint8_t> encoded = BinMsg::Encode(list).value;
    // Two full copies of 256 bytes, then "a" with id 0 and its reference.
    EXPECT_EQ(encoded.size(), 6 + 1 + 2 * (2 + 256) + 2 + 2);
    EXPECT_EQ(Hex(encoded, encoded.size() - 4), "21 61 1C 00");
    const DecodeResult decoded = Decode(encoded);
    ASSERT_TRUE(decoded.ok) << decoded.reason;
    EXPECT_EQ(decoded.value, list);
}

TEST(BinMsgStrings, IdsStopAt65536AndLaterStringsStayInFull) {
    // Ids 0 to 65535 go to s0 up to s65535, which makes s65536 the first string without one.
    // Repeating it and s0 at the end shows both outcomes side by side.
    const Value list = DistinctStrings(65537, {Value("s65536"), Value("s0")});
    const std::vector<uint8_t> encoded = BinMsg::Encode(list).value;
    const std::string hex = Hex(encoded);
    // s65536 got no id, so its repeat is written in full; s0 is still referenced.
    EXPECT_EQ(hex.substr(hex.size() - 26), "26 73 36 35 35 33 36 1C 00");
    EXPECT_EQ(encoded[0], 0);  // 65536 >> 8, modulo 256
    const DecodeResult decoded = Decode(encoded);
    ASSERT_TRUE(decoded.ok) << decoded.reason;
    EXPECT_EQ(decoded.value, list);
}

// ---------------------------------------------------------------------------------------------
// Reading what other writers of the format put in a file.

struct ReadCase {
    // Becomes the test's name in the same way as in WriteCase, so it has to stay unique there too.
    const char* name;
    const char* hex;  // after the six header bytes
    std::function<Value()> value;
};

// Builds the typed array, which is a different kind of value from List({1, 2}); the cases below
// depend on the difference.
Value Ints(std::initializer_list<int32_t> v) { return Value(std::make_shared<IntArray>(v)); }

// In an array, the byte after the count is a type code. For several dimensions the tag holds the
// first length and the others follow the code: "62 21 07 03 09" is 2 by 3 of integers, then six
// values that fill the first row before the second. Stacks, queues and arrays of strings become
// plain lists, since the tree has no closer kind. An unsigned 64-bit number above the signed range
// becomes a double. In the cases that read as null, the 5 that follows proves that reading resumed
// at the right byte.
const ReadCase kReadCases[] = {
    {"typed list of ints reads as an int array", "A3 09 07 01 08 00 01 09 00 00 01 00",
     [] { return Ints({1, 256, 65536}); }},
    {"typed list of ints under the narrower codes", "82 A1 07 07 01 A1 08 07 02", [] {
         return List({Ints({1}), Ints({2})});
     }},
    {"typed list of strings stays a list", "A2 30 21 61 21 62", [] { return List({"a", "b"}); }},
    {"stack bottom to top", "63 28 07 01 07 02 07 03", [] { return List({1, 2, 3}); }},
    {"queue front to back", "62 27 07 01 07 02", [] { return List({1, 2}); }},
    {"array of strings with a null", "62 30 21 61 00", [] { return List({"a", Value()}); }},
    {"array of any values", "62 00 01 07 02", [] { return List({true, 2}); }},
    {"array of other element type", "62 05 05 FF FF 05 01 00", [] { return List({-1, 1}); }},
    {"typed list of record type reads its names", "A1 1F 21 6D 21 54 00", [] { return List({Value()}); }},
    {"unsigned byte", "03 FE", [] { return Value(254); }},
    {"character", "04 41 00", [] { return Value(65); }},
    {"int16", "05 FE FF", [] { return Value(-2); }},
    {"uint16", "06 FE FF", [] { return Value(65534); }},
    {"uint32 short", "0A 34 12", [] { return Value(int64_t{0x1234}); }},
    {"uint32", "0B FF FF FF FF", [] { return Value(int64_t{0xFFFFFFFF}); }},
    {"uint64 in range", "0D 05 00 00 00 00 00 00 00", [] { return Value(int64_t{5}); }},
    {"uint64 above the signed range", "0D 00 00 00 00 00 00 00 80", [] { return Value(9223372036854775808.0); }},
    {"colour of floats", "14 FF 80 00 FF", [] { return Value(DataColor32{255, 128, 0, 255}); }},
    {"rectangle", "16 00 00 80 3F 00 00 00 40 00 00 40 40 00 00 80 40",
     [] { return Value(DataVector4{1, 2, 3, 4}); }},
    {"rotation", "17 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 3F",
     [] { return Value(DataVector4{0, 0, 0, 1}); }},
    {"bounds", "17 00 00 00 80 3F 00 00 00 40 00 00 40 40 00 00 80 40 00 00 A0 40 00 00 C0 40",
     [] { return Value(std::make_shared<FloatArray>(FloatArray{1, 2, 3, 4, 5, 6})); }},
    {"colour array of floats", "61 14 01 02 03 04", [] {
         return Value(std::make_shared<Color32Array>(Color32Array{{1, 2, 3, 4}}));
     }},
    {"two-dimensional array, last index fastest", "62 21 07 03 09 07 01 07 02 07 03 07 04 07 05 07 06",
     [] { return List({List({1, 2, 3}), List({4, 5, 6})}); }},
    {"three-dimensional array", "61 22 07 02 07 01 00 07 01 07 02",
     [] { return List({List({List({1}), List({2})})}); }},
    {"bool array reads anything but 1 as false", "63 01 01 00 07",
     [] { return Value(std::make_shared<BoolArray>(BoolArray{true, false, false})); }},
    {"ascii string with a high byte", "22 61 E9", [] { return Value("a?"); }},
    {"lone surrogate becomes a replacement character", "42 ED A0 BD 61", [] { return Value("\ufffda"); }},
    {"repeated key keeps the last value", "C2 21 61 07 01 1C 00 07 02", [] { return Table({{"a", 2}}); }},
    {"non-string key", "C1 07 05 21 78", [] { return Table({{5, "x"}}); }},
    {"int array elements in every width", "63 09 07 01 08 00 01 09 00 00 01 00", [] { return Ints({1, 256, 65536}); }},
    // Values the format does not carry read as null and consume only their tag and count or
    // sub-code; reading goes on after them.
    {"tag 26", "82 1A 07 05", [] { return List({Value(), 5}); }},
    {"typed table", "82 E3 07 05", [] { return List({Value(), 5}); }},
    {"typed table with a long count", "82 F0 20 07 05", [] { return List({Value(), 5}); }},
    {"unknown other-value sub-code", "82 17 05 07 05", [] { return List({Value(), 5}); }},
    {"typed set array", "82 61 24 07 05", [] { return List({Value(), 5}); }},
    {"array code 41", "82 61 29 07 05", [] { return List({Value(), 5}); }},
    {"typed list of a meaningless type", "82 A1 02 07 05", [] { return List({Value(), 5}); }},
};

// Just the parameterised test uses this class. The plain tests with the same suite name derive
// from testing::Test and are listed as BinMsgRead, while the cases here are listed as
// OtherWriters/BinMsgRead, which matters when filtering.
class BinMsgRead : public testing::TestWithParam<ReadCase> {};

TEST_P(BinMsgRead, GivesTheNearestTreeValue) {
    const ReadCase& c = GetParam();
    const DecodeResult decoded = Decode(Doc(c.hex));
    ASSERT_TRUE(decoded.ok) << decoded.reason << " at " << decoded.position;
    // The value is not encoded again, because the writer may choose other bytes for the same tree:
    // what was read from a stack is now an ordinary list.
    EXPECT_EQ(decoded.value, c.value()) << decoded.value.ToText();
}

INSTANTIATE_TEST_SUITE_P(OtherWriters, BinMsgRead, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

TEST(BinMsgRead, DatesComeBackAsLocalDatesOfTheSameInstant) {
    const DecodeResult decoded = Decode(Doc("10 01 00 00 00"));
    ASSERT_TRUE(decoded.ok);
    const DateTime date = decoded.value.AsDate();
    EXPECT_EQ(date.GetKind(), DateTime::Kind::Local);
    EXPECT_EQ(date.UnixMicroseconds(), DateTime::FromUtc(1980, 1, 1, 0, 0, 1).UnixMicroseconds());
}

// The longest of these is the bare header. A document without a value is accepted as null, so the
// error for truncated data starts at seven bytes; the truncation test below begins its loop there
// for that reason.
TEST(BinMsgRead, ShortOrAbsentInputIsNullNotAnError) {
    for (const char* hex : {"", "00", "00 00 00 00 00 00"}) {
        const DecodeResult decoded = Decode(Bytes(hex));
        EXPECT_TRUE(decoded.ok) << hex;
        EXPECT_TRUE(decoded.value.IsNull()) << hex;
    }
}

// ---------------------------------------------------------------------------------------------
// Damaged and hostile input: a clear error with a position, never a crash or a huge allocation.

struct BadCase {
    const char* name;
    const char* hex;  // after the six header bytes
    // Looked up anywhere in the message, so the text around it can change without breaking the
    // case.
    const char* reason;  // a fragment of the error
};

// The huge counts claim up to 67,108,863 items with few or no bytes behind them, so the reader has
// to compare a count with the input left before it reserves memory. In the multi-dimensional case
// the three lengths multiply to about 2 to the power 88, more than 64 bits hold, so a product that
// wrapped round could look small enough to accept.
const BadCase kBadCases[] = {
    {"table ends early", "C2 21 61 07 05", "truncated"},
    {"int ends early", "09 01 02", "truncated"},
    {"string ends early", "25 61 62", "truncated"},
    {"unicode string ends inside a unit", "41 E2 82", "truncated"},
    {"null table key", "C1 00 07 05", "key is null"},
    {"reference to a string never read", "1C 05", "reference to string 5"},
    {"long reference to a string never read", "1B 00 04", "reference to string 1024"},
    {"record", "19 21 6D 21 54 07 00", "no record type"},
    {"record reference", "18 07 00", "no record was read"},
    {"int array with a non-integer element", "61 09 0E 00 00 00 00", "integer was expected"},
    {"huge list count", "9F FF FF FF", "truncated"},
    {"huge table count", "DF FF FF FF", "truncated"},
    {"huge float array", "7F FF FF FF 0E", "truncated"},
    {"huge int array", "7F FF FF FF 09", "truncated"},
    {"huge string", "3F FF FF FF", "truncated"},
    {"huge multi-dimensional array", "7F FF FF FF 22 09 FF FF FF 7F 09 FF FF FF 7F 00", "truncated"},
    {"negative array length", "62 21 08 FF FF 09", "negative"},
};

// Shares its suite name with plain tests below, which take no parameter.
class BinMsgBad : public testing::TestWithParam<BadCase> {};

TEST_P(BinMsgBad, FailsWithAReason) {
    const BadCase& c = GetParam();
    const DecodeResult decoded = Decode(Doc(c.hex));
    EXPECT_FALSE(decoded.ok);
    // A failed read must not hand out the part of the tree it had already built.
    EXPECT_TRUE(decoded.value.IsNull());
    EXPECT_NE(decoded.reason.find(c.reason), std::string::npos) << decoded.reason;
    // Positions count from the start of the document, header included, so no error in a value can
    // lie before 6.
    EXPECT_GE(decoded.position, 6u);
}

INSTANTIATE_TEST_SUITE_P(Hostile, BinMsgBad, testing::ValuesIn(kBadCases),
                         [](const testing::TestParamInfo<BadCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// A mixed document used by the truncation, random damage, size estimate and round-trip tests. It
// holds a repeated string, so that a string reference is written, as well as numbers of several
// widths, a date, a typed array and a table nested in a list. Removing one of these narrows all
// four tests.
Value RichTable() {
    auto nested = std::make_shared<Hashtable>();
    nested->Set("event", "open_book");
    nested->Set("timestamp", 1700000000);
    return Table({
        {"coins", 12},
        {"volume", 0.75f},
        {"ratio", 1.0 / 3.0},
        {"name", "Léa"},
        {"seen", DateTime::FromUtc(2024, 5, 6, 7, 8, 9)},
        {"pages", Ints({1, 2, 300})},
        {"versions", List({"1.0", "1.0", Value(nested)})},
        {"pos", DataVector3{1, 2, 3}},
        {"tint", DataColor32{9, 8, 7, 6}},
        {"big", int64_t{1} << 40},
        {"flag", true},
        {"nothing", Value()},
    });
}

TEST(BinMsgBad, EveryTruncationOfADocumentFailsCleanly) {
    const std::vector<uint8_t> full = BinMsg::Encode(RichTable()).value;
    ASSERT_TRUE(Decode(full).ok);
    // Seven bytes leave just the table's tag; anything shorter is a valid null document.
    for (size_t length = 7; length < full.size(); ++length) {
        const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<ptrdiff_t>(length));
        const DecodeResult decoded = Decode(cut);
        EXPECT_FALSE(decoded.ok) << "cut at " << length;
        EXPECT_NE(decoded.reason.find("truncated"), std::string::npos) << decoded.reason;
        // A reader that went past the end of the cut input would report a position beyond it.
        EXPECT_LE(decoded.position, length);
    }
}

TEST(BinMsgBad, DeepNestingIsRefusedNotFollowed) {
    // The document is complete, with a null in the innermost list, so the depth is its sole fault.
    // A reader that called itself for each of the 100,000 levels without a limit could run out of
    // stack.
    std::vector<uint8_t> deep(6, 0);
    deep.insert(deep.end(), 100000, 0x81);  // a list holding a list holding a list ...
    deep.push_back(0);
    const DecodeResult decoded = Decode(deep);
    EXPECT_FALSE(decoded.ok);
    EXPECT_NE(decoded.reason.find("nested"), std::string::npos) << decoded.reason;
}

TEST(BinMsgBad, SmallInputsThatAskForAHugeTreeFailOnTheBudget) {
    // 100,000 two-byte references to one string of 255 three-byte characters: 200 KB that would
    // be 76 MB of strings, each reference its own copy.
    std::vector<uint8_t> refs = Doc("9C 01 86 A0 50 FF");
    for (int i = 0; i < 255; ++i) refs.insert(refs.end(), {0xE4, 0xB8, 0xAD});
    // Starts at 1 because the string itself is the list's first item.
    for (int i = 1; i < 100000; ++i) refs.insert(refs.end(), {0x1C, 0x00});
    // Lists inside lists, each claiming every byte left: each level would reserve room for them.
    const size_t levels = 200, filler = 300000;
    std::vector<uint8_t> lists(6, 0);
    for (size_t i = 0; i < levels; ++i) {
        // What follows this list's own four bytes: the headers of the deeper lists and the filler.
        // For the outermost list that is 4 * 199 + 300000 = 300796, written 9C 04 96 FC. Each
        // count equals the bytes left, so a check against the input's length alone accepts it. It
        // also stays above 262144, so the four-byte form is right at every level.
        const size_t left = 4 * (levels - i - 1) + filler;
        lists.insert(lists.end(), {static_cast<uint8_t>(0x9C | (left >> 24)), static_cast<uint8_t>(left >> 16),
                                   static_cast<uint8_t>(left >> 8), static_cast<uint8_t>(left)});
    }
    lists.insert(lists.end(), filler, 0x00);
    const struct {
        const char* name;
        const std::vector<uint8_t>& bytes;
        // For the nested lists 30 is the header plus six list tags of four bytes, so the budget
        // has to stop the reader within the first few levels, not after all 200. The references
        // must fail before the input ends.
        size_t failsBefore;
    } cases[] = {
        {"references to one long string", refs, refs.size()},
        {"nested lists claiming every byte", lists, 30},
    };
    for (const auto& c : cases) {
        const DecodeResult r = Decode(c.bytes);
        EXPECT_FALSE(r.ok) << c.name;
        // rfind with start 0 can match just at the beginning, so the message has to start with
        // this text. A "truncated" or "nested" error would mean that another limit had caught the
        // input first.
        EXPECT_EQ(r.reason.rfind("decoded tree too large: more than", 0), 0u) << c.name << ": " << r.Message();
        EXPECT_LT(r.position, c.failsBefore) << c.name << ": " << r.Message();
    }
}

TEST(BinMsgBad, RandomBytesNeverCrash) {
    // A fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    const std::vector<uint8_t> seed = BinMsg::Encode(RichTable()).value;
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> bytes = seed;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int f = 0; f < flips; ++f) {
            // Leaves the six header bytes alone. The new byte may equal the old one and a position
            // may be hit twice, so some rounds change less than flips suggests, or nothing.
            bytes[6 + rng() % (bytes.size() - 6)] = static_cast<uint8_t>(rng());
        }
        const DecodeResult decoded = Decode(bytes);
        // Damaged bytes can still form a valid document, so success is allowed; a failure just has
        // to carry a reason.
        if (!decoded.ok) {
            EXPECT_FALSE(decoded.reason.empty());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Writing what the format cannot hold fails instead of writing a file that cannot be read.

TEST(BinMsgEncode, RefusesWhatCouldNotBeReadBack) {
    Value selfList = Value::NewList();
    // Copies of a Value share the same list, so this makes a real cycle and not a list holding an
    // older copy. Encode has no end to reach here and must stop at its depth limit.
    selfList.AsList()->Add(selfList);
    Value nullKey = Value::NewTable();
    // The table itself accepts a null key, so the refusal has to come from Encode. Decode rejects
    // such a key as well, as the case "null table key" shows.
    nullKey.AsTable()->Set(Value(), 1);
    const struct {
        const char* name;
        Value value;
        const char* reason;
    } cases[] = {
        {"list holding itself", selfList, "nested"},
        {"table with a null key", nullKey, "key is null"},
    };
    for (const auto& c : cases) {
        const EncodeResult r = BinMsg::Encode(c.value);
        EXPECT_FALSE(r) << c.name;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.name << ": " << r.reason;
    }
    selfList.AsList()->Clear();  // break the cycle so the test does not leak it
}

TEST(BinMsgEncode, SizeEstimateDoesNotChangeTheBytes) {
    const Value value = RichTable();
    const std::vector<uint8_t> reference = BinMsg::Encode(value).value;
    // Covers estimates far below and far above what the document needs, so the buffer has to grow
    // in some runs and is mostly unused in others.
    for (int estimate : {0, 1, 100, 6144, 1 << 20}) {
        EXPECT_EQ(BinMsg::Encode(value, estimate).value, reference) << estimate;
    }
}

TEST(BinMsgRoundTrip, EveryKindTheTreeHoldsComesBack) {
    auto all = std::make_shared<Hashtable>();
    all->Set("null", Value());
    all->Set("bool", false);
    all->Set("int", -123456);
    all->Set("long", std::numeric_limits<int64_t>::min());
    all->Set("float", -0.0f);
    // Comparing this entry below works just if Value's == treats two NaNs as equal, which a plain
    // float comparison does not.
    all->Set("nan", std::nanf(""));
    all->Set("double", 6.02214076e23);
    all->Set("string", "h\u00e9llo \u20ac \U0001F600");
    all->Set("vector2", DataVector2{-1, 1});
    all->Set("vector4", DataVector4{1, 2, 3, 4});
    all->Set("bools", Value(std::make_shared<BoolArray>(BoolArray{false, true})));
    all->Set("bytes", Value(std::make_shared<ByteArray>(ByteArray{0, 255, 7})));
    // Values on both sides of each change of width: 255 takes one byte and 256 two, while 65535
    // already needs four because the two-byte form is signed.
    all->Set("ints", Ints({std::numeric_limits<int32_t>::min(), -1, 0, 255, 256, 65535, 65536}));
    all->Set("floats", Value(std::make_shared<FloatArray>(FloatArray{1.5f, -2.25f})));
    all->Set("vector2s", Value(std::make_shared<Vector2Array>(Vector2Array{{1, 2}, {3, 4}})));
    all->Set("vector3s", Value(std::make_shared<Vector3Array>(Vector3Array{{1, 2, 3}})));
    all->Set("vector4s", Value(std::make_shared<Vector4Array>(Vector4Array{{1, 2, 3, 4}, {5, 6, 7, 8}})));
    all->Set("colors", Value(std::make_shared<Color32Array>(Color32Array{{1, 2, 3, 4}})));
    all->Set("list", List({List({}), Table({}), "x", 1.5}));
    all->Set("byte array then value", List({Value(std::make_shared<ByteArray>(ByteArray{1, 2, 3})), "after"}));
    all->Set(Value(42), "int key");
    // Kept in a variable because the loop below walks the table inside it; a temporary could be
    // destroyed before the first pass.
    const Value rich = RichTable();
    for (const Hashtable::Entry& e : *rich.AsTable()) {
        // The keys of the two tables do not overlap, so no case above is replaced.
        all->Set(e.key, e.value);
    }
    const Value value(all);
    const DecodeResult decoded = Decode(BinMsg::Encode(value).value);
    ASSERT_TRUE(decoded.ok) << decoded.reason;
    // Dates come back local; compare their instants and everything else as is.
    const TablePtr& back = decoded.value.AsTable();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Count(), all->Count());
    // Entries are paired by index and not looked up by key, so the test also requires that their
    // order survives.
    for (size_t i = 0; i < all->Count(); ++i) {
        const Hashtable::Entry& want = all->EntryAt(i);
        const Hashtable::Entry& got = back->EntryAt(i);
        EXPECT_EQ(got.key, want.key);
        // Applies to dates that are direct entries of the table. A date inside a list or a nested
        // table would go through the plain comparison instead.
        if (want.value.IsDate()) {
            EXPECT_EQ(got.value.AsDate().UnixMicroseconds(), want.value.AsDate().UnixMicroseconds());
        } else {
            EXPECT_EQ(got.value, want.value) << want.key.ToText();
        }
    }
}

TEST(BinMsgRoundTrip, DatesTruncateToWholeSecondsAndClampAtTheTop) {
    // DateTime counts microseconds from 1970, so the cases are given from 1980 and shifted by this
    // amount.
    const int64_t epoch1980 = DateTime::FromUtc(1980, 1, 1).UnixMicroseconds();
    const struct {
        int64_t micros;  // since 1980
        const char* hex;
    } cases[] = {
        {1500000, "10 01 00 00 00"},                      // fractions are dropped
        {-1500000, "10 FF FF FF FF"},                     // toward zero, then two's complement
        {int64_t{5000000000} * 1000000, "10 FF FF FF FF"},  // past 2116 saturates
    };
    // Just the bytes are compared: the second and third dates end up with the same four bytes, so
    // they could not both come back.
    for (const auto& c : cases) {
        const Value date(DateTime(epoch1980 + c.micros, DateTime::Kind::Utc));
        EXPECT_EQ(Hex(BinMsg::Encode(date).value, 6), c.hex) << c.micros;
    }
}

// ---------------------------------------------------------------------------------------------

TEST(BinMsgAdler32, AgreesWithZlib) {
    std::mt19937 rng(99);
    std::vector<uint8_t> data(200000);
    for (uint8_t& b : data) {
        b = static_cast<uint8_t>(rng());
    }
    const std::vector<uint8_t> ones(100000, 0xFF);  // the largest sums, to catch a late modulus
    // The range of 0 bytes must give the starting value 1. 5552 is the most bytes zlib sums before
    // it has to reduce its 32-bit sums, so 5552 and 5553 lie on either side of that step. The
    // ranges with a non-zero offset show that the start index is respected.
    const struct {
        const std::vector<uint8_t>* bytes;
        size_t offset;
        size_t end;
    } cases[] = {
        {&data, 0, 0}, {&data, 0, 1}, {&data, 0, 5552}, {&data, 0, 5553}, {&data, 17, 100000},
        {&data, 0, data.size()}, {&ones, 0, ones.size()}, {&ones, 3, 77777},
    };
    for (const auto& c : cases) {
        // The inner call returns zlib's starting value. zlib takes a length where BinMsg takes an
        // end index, hence the subtraction.
        const uLong want = adler32(adler32(0L, Z_NULL, 0), c.bytes->data() + c.offset,
                                   static_cast<uInt>(c.end - c.offset));
        EXPECT_EQ(BinMsg::Adler32(*c.bytes, c.offset, c.end), want) << c.offset << ".." << c.end;
    }
    const std::vector<uint8_t> word = {'W', 'i', 'k', 'i', 'p', 'e', 'd', 'i', 'a'};
    // A fixed result that does not depend on zlib. The low half is 1 plus the sum of the nine
    // letters, 919, which is 920 or 0398; the high half is the sum of the nine running totals,
    // 4582 or 11E6.
    EXPECT_EQ(BinMsg::Adler32(word, 0, word.size()), 0x11E60398u);
    // The third argument is an end index, and indexes past the data are clamped.
    EXPECT_EQ(BinMsg::Adler32(word, 4, 6), adler32(1, word.data() + 4, 2));
    EXPECT_EQ(BinMsg::Adler32(word, 0, 1000), BinMsg::Adler32(word, 0, word.size()));
}

}  // namespace
