/*
 * Checks the typed JSON reader and writer against each other. Tables of named cases pin the exact
 * text for single values and the exact position and reason for refused input, while random trees
 * cover combinations nobody listed. The round trip runs from value to text to value, and for
 * random trees to text again, so a loss in either direction shows up. Two small builders and a
 * bit-level float helper supply values that plain literals cannot express.
 */
#include "tools/bookpack/TypedJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "tests/foundation/data/RandomTree.h"

namespace {

Value ListOf(std::vector<Value> items) { return Value(std::make_shared<ArrayList>(std::move(items))); }
// Keys are Values, not strings, so a case can build a table with an integer key and reach the
// "$table" form.
Value TableOf(std::initializer_list<std::pair<Value, Value>> entries) {
    return Value(std::make_shared<Hashtable>(entries));
}

// Copies the bits instead of converting the number, which is the way to get a NaN with a chosen
// payload: 0x7fc00001 has the quiet NaN pattern with its lowest bit set as well.
float FloatBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST(TypedJson, WritesEachKindInItsTaggedForm) {
    const struct {
        const char* name;
        Value value;
        const char* text;
    } cases[] = {
        {"int", Value(-7), "-7"},
        {"f32 shortest", Value(0.1f), R"({"$f32": 0.1})"},
        {"f32 whole stays a fraction", Value(1.0f), R"({"$f32": 1.0})"},
        {"f64 shortest", Value(0.1), R"({"$f64": 0.1})"},
        {"negative zero", Value(-0.0f), R"({"$f32": -0.0})"},
        {"infinity", Value(-INFINITY), R"({"$f32": "-Infinity"})"},
        {"plain NaN", Value(std::nanf("")), R"({"$f32": "NaN"})"},
        {"NaN with payload", Value(FloatBits(0x7fc00001)), R"({"$f32": "0x7fc00001"})"},
        {"date", Value(DateTime::FromUtc(1980, 1, 1, 0, 0, 5).ToLocal()), R"({"$date": 5})"},
        {"v3", Value(DataVector3{1, 2.5f, -3}), R"({"$v3": [1.0, 2.5, -3.0]})"},
        {"c32", Value(DataColor32{1, 2, 3, 255}), R"({"$c32": [1, 2, 3, 255]})"},
        {"bytes", Value(std::make_shared<ByteArray>(ByteArray{'a', 'b', 'c', 'd'})), R"({"$bytes": "YWJjZA=="})"},
        {"bools", Value(std::make_shared<BoolArray>(BoolArray{true, false})), R"({"$bools": [true, false]})"},
        {"ints", Value(std::make_shared<IntArray>(IntArray{1, -2})), R"({"$ints": [1, -2]})"},
        {"v2s", Value(std::make_shared<Vector2Array>(Vector2Array{{1, 2}})), R"({"$v2s": [[1.0, 2.0]]})"},
        {"string escapes", Value("a\"\\\n\x01\xC3\xA9"), R"("a\"\\\n\u0001é")"},
        {"table", TableOf({{"a", 1}, {"b", ListOf({true, Value()})}}), "{\n  \"a\": 1,\n  \"b\": [\n    true,\n    null\n  ]\n}"},
        {"non-string key", TableOf({{Value(1), "x"}}), "{\"$table\": [\n  [1, \"x\"]\n]}"},
        {"key that looks like a tag", TableOf({{"$f32", 1}}), "{\"$table\": [\n  [\"$f32\", 1]\n]}"},
        {"empty containers", ListOf({Value::NewTable(), Value::NewList()}), "[\n  {},\n  []\n]"},
    };
    // Write ends its text with one newline, which the case texts leave out; Read is given the text
    // without it. The comparison of values at the end must hold for the NaN cases too, so it
    // relies on Value's == treating a NaN as equal to the same NaN, which a plain float comparison
    // would not do.
    for (const auto& c : cases) {
        EXPECT_EQ(TypedJson::Write(c.value), std::string(c.text) + "\n") << c.name;
        const DecodeResult back = TypedJson::Read(c.text);
        ASSERT_TRUE(back) << c.name << ": " << back.Message();
        EXPECT_EQ(back.value, c.value) << c.name;
    }
}

TEST(TypedJson, RandomTreesReadBackBitExact) {
    // The fixed seed gives the same 200 trees on each run, so the index printed on a failure is
    // enough to find the tree again.
    std::mt19937 rng(17);
    for (int i = 0; i < 200; ++i) {
        const Value tree = RandomTree(rng, RandomTreeOptions{});
        const std::string text = TypedJson::Write(tree);
        const DecodeResult back = TypedJson::Read(text);
        ASSERT_TRUE(back) << back.Message() << "\n" << text;
        // FirstDifference returns an empty string when the trees agree; otherwise its text appears
        // in the failure. Writing the tree read back must then give the same text, so the output
        // is stable as well.
        ASSERT_EQ(FirstDifference(back.value, tree), "") << i;
        ASSERT_EQ(TypedJson::Write(back.value), text);
    }
}

TEST(TypedJson, RefusesWhatItCannotReadExactly) {
    const struct {
        const char* name;
        const char* text;
        size_t position;
        const char* reason;
    } cases[] = {
        {"integer beyond 32 bits", "[2147483648]", 1, "an integer out of range -2147483648 to 2147483647"},
        {"untagged fraction", "{\"x\": 1.5}", 6, "a number with a fraction needs a tag: {\"$f32\": 1.5} or {\"$f64\": 1.5}"},
        {"unknown tag", "{\"$f16\": 1}", 9, "unknown tag \"$f16\" (a table with this one key is written as {\"$table\": ...})"},
        {"vector of the wrong size", "{\"$v3\": [1, 2]}", 8, "$v3 needs an array of 3"},
        {"colour component out of range", "{\"$c32\": [1, 2, 3, 256]}", 19, "a colour component out of range 0 to 255"},
        {"bad base64", "{\"$bytes\": \"abc\"}", 11, "$bytes needs a base64 string"},
        {"date before 1980", "{\"$date\": -1}", 10, "$date out of range 0 to 4294967295"},
        {"f32 out of range", "{\"$f32\": 1e39}", 9, "number out of range for a 32-bit float"},
        {"repeated key", "{\"a\": 1, \"a\": 2}", 9, "repeated key \"a\""},
        {"null table key", "{\"$table\": [[null, 1]]}", 13, "a table key cannot be null"},
        {"syntax", "{\"a\" 1}", 5, "':' expected"},
        {"trailing comma", "[1,]", 3, "unexpected character"},
        {"trailing text", "[1] x", 4, "unexpected text after the value"},
        {"lone surrogate", "\"\\ud800\"", 1, "unpaired surrogate in \\u escape"},
        {"raw control character", "\"a\nb\"", 2, "control character in a string"},
        {"invalid UTF-8", "\"\xFF\"", 0, "string is not valid UTF-8"},
        {"leading zero", "01", 1, "unexpected text after the value"},
        {"empty", "", 0, "input ends where a value should start"},
    };
    // Positions are byte offsets from 0. In {"a": 1, "a": 2} the second "a" opens at offset 9, so
    // the error points at the repeated key and not at the first one.
    for (const auto& c : cases) {
        const DecodeResult r = TypedJson::Read(c.text);
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(r.position, c.position) << c.name << ": " << r.Message();
        EXPECT_EQ(r.reason, c.reason) << c.name;
    }
    // The 600 brackets are never closed, yet the reason is the depth and not the missing end, so
    // the depth limit has to strike before the input runs out.
    EXPECT_EQ(TypedJson::Read(std::string(600, '[')).reason, "nesting too deep");
    // Lines and columns count from 1. The second line starts at offset 2, after the brace and the
    // newline, so offset 8 is column 8 - 2 + 1 = 7.
    EXPECT_EQ(TypedJson::LineColumn("{\n  \"a\" 1}", 8), "2:7");
}

}  // namespace
