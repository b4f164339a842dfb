/*
 * Checks a forgiving JSON reader and a stricter writer against tables of cases, then against
 * nlohmann/json on random trees. The reader turns numbers into single-precision floats and accepts
 * loose quoting and commas, while the writer refuses kinds it has no text for. The entry points
 * differ in how they show failure: TryDecode gives a result with reason and position, Decode gives
 * just a value, and JsonDecode either advances an index and sets a flag or gives a table or null.
 * The random comparison holds only for trees first narrowed to what both libraries represent
 * alike.
 */
#include "foundation/data/JSON.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <random>

#include "tests/foundation/data/TreeBuilders.h"
#include "tests/foundation/data/RandomTree.h"

namespace {

// The written text, or nothing when the writer refused the tree.
std::optional<std::string> Written(const TextResult& r) {
    // Turns a refusal into nullopt, so one comparison covers both the exact text and the expected
    // refusals.
    return r ? std::optional<std::string>(r.value) : std::nullopt;
}

struct DecodeCase {
    const char* name;
    const char* text;
    bool ok;
    // Null in the rows that must fail, since the value is compared after a failure too. The row
    // for the text null expects the same value, so only ok tells the two apart.
    Value expected;
};

// Numbers come back as floats even when written whole: [1 2 3] gives 1.0f, 2.0f, 3.0f. Digits are
// accumulated in single precision, so a result can be one step away from the nearest float. The
// rows that show this compare exact bit patterns, and a more accurate parser would fail them.
TEST(JSON, LenientReaderAcceptsTheSystemsDialect) {
    const DecodeCase cases[] = {
        {"bare and single-quoted, doubled comma", "{name: 'x', 'n': 1.5,, }", true, TableOf({{"name", "x"}, {"n", 1.5f}})},
        {"missing commas", "[1 2 3]", true, ListOf({1.0f, 2.0f, 3.0f})},
        {"doubled comma in array", "[1,,2]", true, ListOf({1.0f, 2.0f})},
        {"bare word value", "{a: tru}", true, TableOf({{"a", "tru"}})},
        {"bare word at end of input", "{a: tru", false, Value()},
        {"unknown escape dropped", R"("\q")", true, Value("")},
        {"unicode escape", R"("\u0041")", true, Value("A")},
        {"unicode escape with spaces", R"("\u 41 ")", true, Value("A")},
        {"key read with quote character 1", "{12: 3}", false, Value()},
        {"negative number", "-5", true, Value(-5.0f)},
        {"fraction", "0.1", true, Value(0.1f)},
        {"exact fraction", "3.25", true, Value(3.25f)},
        // Digits accumulate in single precision: one place below the nearest float 0x3FCBE76D.
        {"fraction by the digit rule", "1.593", true, Value(std::bit_cast<float>(0x3FCBE76Cu))},
        {"whole digits by the digit rule", "[649662111997, -0.7]", true,
         ListOf({std::bit_cast<float>(0x531742E0u), -0.7f})},  // nearest: 0x531742E1
        {"lone minus", "-", true, Value(-0.0f)},
        {"exponent splits", "[1e5]", true, ListOf({1.0f, "e5"})},
        {"plus fails", "[+1]", false, Value()},
        {"inner plus fails", "[1+1]", false, Value()},
        {"second dot fails", "[1.2.3]", false, Value()},
        {"long fraction", "0.333333333333333333333333", true, Value(1.0f / 3.0f)},
        {"huge number", "1000000000000000000000000000000000000000000000", true,
         Value(std::numeric_limits<float>::infinity())},
        {"repeated key keeps last", "{'a':1,'a':2}", true, TableOf({{"a", 2.0f}})},
        {"trailing text ignored", "{} garbage", true, Value::NewTable()},
        {"true without boundary", "[truex]", true, ListOf({true, "x"})},
        {"other quote inside", R"('say "hi"')", true, Value("say \"hi\"")},
        {"raw control characters kept", "\"a\nb\"", true, Value("a\nb")},
        {"utf8 passes through", "\"h\xC3\xA9\"", true, Value("h\xC3\xA9")},
        {"surrogate pair", R"("\ud83d\ude00")", true, Value("\xF0\x9F\x98\x80")},
        {"lone high surrogate", R"("\ud83d")", false, Value()},
        {"lone low surrogate", R"("\ude00x")", false, Value()},
        {"high surrogate then non-surrogate", R"("\ud83d\u0041")", false, Value()},
        {"non-hex escape", R"("\uzzzz")", false, Value()},
        {"escape cut short", R"("\u00)", false, Value()},
        {"unclosed string", "'abc", false, Value()},
        {"unclosed object", "{a:1", false, Value()},
        {"colon missing", "{a 1}", false, Value()},
        {"close bracket as value", "{a:]}", false, Value()},
        {"empty input", "", false, Value()},
        {"null", "null", true, Value()},
    };
    for (const auto& c : cases) {
        const DecodeResult r = JSON::TryDecode(c.text);
        EXPECT_EQ(static_cast<bool>(r), c.ok) << c.name << ": " << r.Message();
        EXPECT_EQ(r.value, c.expected) << c.name;
        // Decode has no way to report failure, so it must give the same value as TryDecode, null
        // included.
        EXPECT_EQ(JSON::Decode(c.text), c.expected) << c.name;
    }
}

TEST(JSON, ATopLevelNumberThatFailsToConvertGivesZero) {
    for (const char* text : {"1-2", "1.2.3", "-1+"}) {
        EXPECT_EQ(JSON::Decode(text), Value(0.0f)) << text;
        size_t index = 0;
        // Starts as true, so the false expected below must have been written by the call.
        bool success = true;
        EXPECT_EQ(JSON::JsonDecode(text, index, success), Value(0.0f)) << text;
        EXPECT_FALSE(success) << text;
        EXPECT_FALSE(JSON::TryDecode(text)) << text;
        // Inside a container the failure fails the container.
        EXPECT_TRUE(JSON::Decode("[" + std::string(text) + "]").IsNull()) << text;
    }
}

// The overload that takes only text gives null for a list or a number, even though both parse.
TEST(JSON, JsonDecodeGivesOnlyTables) {
    EXPECT_TRUE(JSON::JsonDecode("{a:1}").IsTable());
    EXPECT_TRUE(JSON::JsonDecode("[1]").IsNull());
    EXPECT_TRUE(JSON::JsonDecode("5").IsNull());
    // Reading starts at the given index, past "xx ", and the index ends at 6, just after the
    // closing bracket. The text that follows is left for the caller and is no error.
    size_t index = 3;
    bool success = false;
    EXPECT_EQ(JSON::JsonDecode("xx [7] tail", index, success), ListOf({7.0f}));
    EXPECT_TRUE(success);
    EXPECT_EQ(index, 6u);
}

TEST(JSON, ReportsWhereAndWhyItFailed) {
    const DecodeResult r = JSON::TryDecode("{\"a\": [1, 2, \"\\ud800\"]}");
    ASSERT_FALSE(r);
    // Position 14 is the backslash of the escape, counted from 0, not the quote at 13 where the
    // string opens.
    EXPECT_EQ(r.position, 14u);
    EXPECT_EQ(r.reason, "unpaired surrogate in \\u escape");
    // One bracket more than the limit and none closed. The reason must name the depth, which shows
    // that the limit is met before the missing brackets are noticed.
    const std::string deep(JSON::MaxDepth + 1, '[');
    EXPECT_EQ(JSON::TryDecode(deep).reason, "nesting too deep");
}

// Entries are separated by a comma and a space, with no space after a colon. Text outside ASCII is
// escaped, beyond the BMP as two surrogates. Floats get at most 7 significant digits and doubles
// 15, so 1.0 / 3.0 ends after fifteen 3s.
TEST(JSON, WriterFormat) {
    const struct {
        const char* name;
        Value value;
        // nullopt means that the writer must refuse the value. One refused value inside a table
        // refuses the whole table, as the vector row shows.
        std::optional<std::string> text;
    } cases[] = {
        {"table in order", TableOf({{"a", 1}, {"b", "x\ny"}}), R"({"a":1, "b":"x\ny"})"},
        {"non-ascii escaped", Value("\xC3\xA9"), R"("\u00e9")"},
        {"beyond BMP as surrogate pair", Value("\xF0\x9F\x98\x80"), R"("\ud83d\ude00")"},
        {"controls and DEL", Value(std::string("\x01\x7f\b\f\r\t\"\\/")), R"("\u0001\u007f\b\f\r\t\"\\/")"},
        {"list", ListOf({1, true, Value(), "s"}), R"([1, true, null, "s"])"},
        {"int array", Value(std::make_shared<IntArray>(IntArray{1, -2})), "[1, -2]"},
        {"float 7 digits", Value(0.1f), "0.1"},
        {"float large", Value(1e7f), "1E+07"},
        {"float small", Value(1e-5f), "1E-05"},
        {"float fixed", Value(0.0001f), "0.0001"},
        {"double 15 digits", Value(0.1), "0.1"},
        {"double third", Value(1.0 / 3.0), "0.333333333333333"},
        {"long as number", Value(int64_t{1} << 40), "1099511627776"},
        {"int key by text", TableOf({{Value(3), "x"}}), R"({"3":"x"})"},
        {"vector cannot be written", TableOf({{"v", DataVector3{1, 2, 3}}}), std::nullopt},
        {"float array cannot be written", Value(std::make_shared<FloatArray>(1)), std::nullopt},
        {"date cannot be written", Value(DateTime()), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Written(JSON::JsonEncode(c.value)), c.text) << c.name;
    }
    // A list that contains itself has no finite text, so the writer must refuse it instead of
    // recursing without end.
    Value self = Value::NewList();
    self.AsList()->Add(self);
    EXPECT_EQ(Written(JSON::JsonEncode(self)), std::nullopt);
    // Emptying the list breaks the cycle, so that it does not keep itself alive after the test.
    self.AsList()->Clear();
}

// Trees within the strict subset: string keys, strings, bools, null, and floats with few digits.
RandomTreeOptions StrictSubset() {
    // Switches off what would not come back equal. Ints and doubles would return as floats, an int
    // array as a plain list and an int key as a string, while dates cannot be written at all.
    RandomTreeOptions o;
    o.ints = false;
    o.doubles = false;
    o.specialFloats = false;
    o.dates = false;
    o.engineKinds = false;
    o.typedArrays = false;
    o.byteArrays = false;
    o.nonStringKeys = false;
    return o;
}

// Short floats survive the 7-digit writer; arbitrary bit patterns need not.
void ShortenFloats(Value& v) {
    // Keeps the remainder below 1000 and cuts it to a multiple of 1/8: 1234.56 becomes 234.56,
    // times 8 is 1876 after the cut, and that gives 234.5. Such a value has at most six digits and
    // is exact in binary. The input must be finite, because fmod of infinity is NaN, which has no
    // defined cast to int.
    if (float* f = v.TryGet<float>()) {
        *f = static_cast<float>(static_cast<int>(std::fmod(*f, 1e3f) * 8)) / 8.0f;
    } else if (v.IsList()) {
        for (Value& item : *v.AsList()) ShortenFloats(item);
    } else if (v.IsTable()) {
        for (size_t i = 0; i < v.AsTable()->Count(); ++i) ShortenFloats(v.AsTable()->ValueAt(i));
    }
}

// Builds the expected document without going through any text. The ordered variant keeps entries
// in insertion order, as the table does, and widening a float to double is exact, so the
// comparison needs no tolerance.
nlohmann::ordered_json ToNlohmann(const Value& v) {
    switch (v.GetKind()) {
        case Value::Kind::Null: return nullptr;
        case Value::Kind::Bool: return v.AsBool();
        case Value::Kind::Float: return static_cast<double>(v.AsFloat());
        case Value::Kind::String: return v.AsString();
        case Value::Kind::List: {
            auto j = nlohmann::ordered_json::array();
            for (const Value& item : *v.AsList()) j.push_back(ToNlohmann(item));
            return j;
        }
        case Value::Kind::Table: {
            auto j = nlohmann::ordered_json::object();
            for (const auto& e : *v.AsTable()) j[e.key.AsString()] = ToNlohmann(e.value);
            return j;
        }
        // A new kind in the random trees fails the test here instead of being compared as null.
        default: ADD_FAILURE() << "kind outside the subset"; return nullptr;
    }
}

TEST(JSON, AgreesWithNlohmannOnTheStrictSubset) {
    // The fixed seed gives the same trees on each run, so a failure can be repeated.
    std::mt19937 rng(77);
    for (int i = 0; i < 150; ++i) {
        Value tree = RandomTree(rng, StrictSubset());
        ShortenFloats(tree);
        const nlohmann::ordered_json expected = ToNlohmann(tree);
        // nlohmann's text, raw UTF-8 and all-ASCII escaped, read by us.
        for (bool ensureAscii : {false, true}) {
            const std::string theirs = expected.dump(-1, ' ', ensureAscii);
            const DecodeResult r = JSON::TryDecode(theirs);
            ASSERT_TRUE(r) << r.Message() << "\n" << theirs;
            ASSERT_EQ(r.value, tree) << theirs;
        }
        // Our text, read by nlohmann.
        const TextResult ours = JSON::JsonEncode(tree);
        ASSERT_TRUE(ours) << ours.Message();
        // The false turns exceptions off: bad text gives a discarded value, which must be checked
        // before comparing. A whole float such as 3.0 may be parsed as an integer, but nlohmann
        // compares numbers by value.
        const auto parsed = nlohmann::ordered_json::parse(ours.value, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << ours.value;
        ASSERT_EQ(parsed, expected) << ours.value;
        // And our own text reads back.
        ASSERT_EQ(JSON::Decode(ours.value), tree) << ours.value;
    }
}

}  // namespace
