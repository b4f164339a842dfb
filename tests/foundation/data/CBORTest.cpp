/*
 * Checks the CBOR codec against hand-written bytes, the examples of RFC 8949, malformed input,
 * random round trips and an outside reader. The dialect writes ASCII strings as byte strings and
 * can replace a repeated string with a reference, stored as a simple value that counts back
 * through recent strings. Hex turns the tables' text into input, and CborKinds limits random trees
 * to what the format gives back unchanged. For the outside check, trees are written both as CBOR
 * and, through ToJson, as JSON, and a Python script compares the two.
 */
#include "foundation/data/CBOR.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <random>
#include <sstream>

#include "tests/foundation/data/TreeBuilders.h"
#include "tests/foundation/data/OutsideTools.h"
#include "tests/foundation/data/RandomTree.h"
#include "tests/foundation/data/TempDir.h"

namespace {

// Takes pairs of digits with or without spaces between them, so the compact RFC strings and the
// spaced cases both work. A space inside a pair is not supported, and a single digit left at the
// end is dropped.
std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    // The loop has no step of its own: a space advances by one, a pair by two.
    for (size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}


TEST(CBOR, EncodesTheDialect) {
    // Arguments are stored highest byte first, so 500 = 0x01F4 is 19 01 f4. A negative v is stored
    // as -1 - v: for -4294967297 that is 2^32, giving 3b 00000001 00000000. Vectors and dates
    // become null (f6), and a double is narrowed to four bytes, so 0.1 does not read back as the
    // same double.
    const struct {
        const char* name;
        Value value;
        bool references;
        const char* hex;
    } cases[] = {
        {"500", Value(500), false, "1901f4"},
        {"-1", Value(-1), false, "20"},
        {"empty list", Value::NewList(), false, "80"},
        {"ascii string as bytes", Value("ab"), false, "426162"},
        {"non-ascii as text with byte count", Value("\xC3\xA9"), false, "62c3a9"},
        {"reference on", ListOf({"ab", "ab"}), true, "82426162e1"},
        {"reference off", ListOf({"ab", "ab"}), false, "82426162426162"},
        {"one char never referenced", ListOf({"a", "a"}), true, "8241614161"},
        {"double narrowed", Value(0.1), false, "fa3dcccccd"},
        {"float", Value(100000.0f), false, "fa47c35000"},
        {"booleans", ListOf({false, true}), false, "82f4f5"},
        {"null and unwritable kinds", ListOf({Value(), DataVector2{1, 2}, DateTime()}), false, "83f6f6f6"},
        {"int min", Value(INT32_MIN), false, "3a7fffffff"},
        {"long", Value(int64_t{1000000000000}), false, "1b000000e8d4a51000"},
        {"negative long", Value(int64_t{-4294967297}), false, "3b0000000100000000"},
        {"table", TableOf({{"a", 1}, {Value(2), "ab"}}), false, "a241610102426162"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToLowerHex(CBOR::Encode(c.value, c.references).value), c.hex) << c.name;
    }
}

TEST(CBOR, FarReferencesUseTwoBytes) {
    auto list = std::make_shared<ArrayList>();
    // All twenty strings are different and longer than one character, so each enters the ring and
    // none is written as a reference.
    for (int i = 0; i < 20; ++i) list->Add("s" + std::to_string(100 + i));
    list->Add("s100");  // distance 20
    list->Add("s101");  // distance 19: references do not enter the ring
    const auto bytes = CBOR::Encode(Value(list), true).value;
    const std::string hex = ToLowerHex(bytes);
    // One byte can hold distances up to 19 (e0 + 19 = f3), since f4 already means false; distance
    // 20 therefore takes f8 14. Had the reference to s100 entered the ring, s101 would be 20 away
    // as well and would end in f815's neighbour f814 instead of f3.
    EXPECT_EQ(hex.substr(hex.size() - 6), "f814f3");
    const DecodeResult r = CBOR::Decode(bytes);
    ASSERT_TRUE(r) << r.Message();
    EXPECT_EQ(r.value, Value(list));
}

// RFC 8949 Appendix A examples within the dialect (32-bit ints as ints, ASCII text as strings,
// floats of every width).
TEST(CBOR, ReadsRfc8949AppendixAExamples) {
    const float inf = std::numeric_limits<float>::infinity();
    // Integers beyond the signed 64-bit range become doubles, so eight FF bytes give 2^64, or
    // -2^64 under the negative major. A tag such as c1 is dropped and its content returned,
    // undefined (f7) reads as null, and half floats widen to float: f90001 is the smallest
    // subnormal, 2^-24.
    const struct {
        const char* hex;
        Value expected;
    } cases[] = {
        {"00", Value(0)}, {"01", Value(1)}, {"0a", Value(10)}, {"17", Value(23)}, {"1818", Value(24)},
        {"1819", Value(25)}, {"1864", Value(100)}, {"1903e8", Value(1000)}, {"1a000f4240", Value(1000000)},
        {"1b000000e8d4a51000", Value(int64_t{1000000000000})},
        {"1bffffffffffffffff", Value(18446744073709551615.0)},
        {"3bffffffffffffffff", Value(-18446744073709551616.0)},
        {"20", Value(-1)}, {"29", Value(-10)}, {"3863", Value(-100)}, {"3903e7", Value(-1000)},
        {"f90000", Value(0.0f)}, {"f98000", Value(-0.0f)}, {"f93c00", Value(1.0f)},
        {"fb3ff199999999999a", Value(1.1)}, {"f93e00", Value(1.5f)}, {"f97bff", Value(65504.0f)},
        {"fa47c35000", Value(100000.0f)}, {"fa7f7fffff", Value(3.4028234663852886e+38f)},
        {"fb7e37e43c8800759c", Value(1.0e+300)}, {"f90001", Value(5.960464477539063e-8f)},
        {"f90400", Value(0.00006103515625f)}, {"f9c400", Value(-4.0f)}, {"fbc010666666666666", Value(-4.1)},
        {"f97c00", Value(inf)}, {"f9fc00", Value(-inf)}, {"fa7f800000", Value(inf)},
        {"fb7ff0000000000000", Value(std::numeric_limits<double>::infinity())},
        {"f4", Value(false)}, {"f5", Value(true)}, {"f6", Value()}, {"f7", Value()},
        {"c11a514b67b0", Value(1363896240)}, {"c1fb41d452d9ec200000", Value(1363896240.5)},
        {"c074323031332d30332d32315432303a30343a30305a", Value("2013-03-21T20:04:00Z")},
        {"40", Value("")}, {"60", Value("")}, {"6161", Value("a")}, {"6449455446", Value("IETF")},
        {"62225c", Value("\"\\")}, {"62c3bc", Value("\xC3\xBC")}, {"63e6b0b4", Value("\xE6\xB0\xB4")},
        {"64f0908591", Value("\xF0\x90\x85\x91")},
        {"80", Value::NewList()}, {"83010203", ListOf({1, 2, 3})},
        {"8301820203820405", ListOf({1, ListOf({2, 3}), ListOf({4, 5})})},
        {"a0", Value::NewTable()}, {"a201020304", TableOf({{Value(1), 2}, {Value(3), 4}})},
        {"a26161016162820203", TableOf({{"a", 1}, {"b", ListOf({2, 3})}})},
        {"826161a161626163", ListOf({"a", TableOf({{"b", "c"}})})},
        {"9fff", Value::NewList()}, {"9f018202039f0405ffff", ListOf({1, ListOf({2, 3}), ListOf({4, 5})})},
        {"83018202039f0405ff", ListOf({1, ListOf({2, 3}), ListOf({4, 5})})},
        {"83019f0203ff820405", ListOf({1, ListOf({2, 3}), ListOf({4, 5})})},
        {"bf61610161629f0203ffff", TableOf({{"a", 1}, {"b", ListOf({2, 3})}})},
        {"826161bf61626163ff", ListOf({"a", TableOf({{"b", "c"}})})},
        {"bf6346756ef563416d7421ff", TableOf({{"Fun", true}, {"Amt", -2}})},
    };
    for (const auto& c : cases) {
        const DecodeResult r = CBOR::Decode(Hex(c.hex));
        ASSERT_TRUE(r) << c.hex << ": " << r.Message();
        EXPECT_EQ(r.value, c.expected) << c.hex;
    }
    // NaN in half precision.
    const DecodeResult nan = CBOR::Decode(Hex("f97e00"));
    // NaN does not equal itself, so it cannot sit in the table above; its kind and isnan are
    // checked instead.
    ASSERT_TRUE(nan.value.IsFloat());
    EXPECT_TRUE(std::isnan(nan.value.AsFloat()));
    // The 25-element list in its definite and indefinite forms.
    std::vector<Value> items;
    for (int i = 1; i <= 25; ++i) items.push_back(i);
    // The numbers 1 to 23 take one byte, while 24 and 25 take two (1818 and 1819). The definite
    // header is 98 19, a list with a one-byte count of 25.
    const std::string body = "0102030405060708090a0b0c0d0e0f101112131415161718181819";
    EXPECT_EQ(CBOR::Decode(Hex("9819" + body)).value, ListOf(items));
    EXPECT_EQ(CBOR::Decode(Hex("9f" + body + "ff")).value, ListOf(items));
}

TEST(CBOR, DialectSpecifics) {
    EXPECT_EQ(CBOR::Decode(Hex("9f0102ff")).value, ListOf({1, 2}));
    // The bytes between 5f and ff are taken as the string itself. Standard CBOR would expect a
    // series of strings there, and 61 62 would be the start of a one-character text.
    EXPECT_EQ(CBOR::Decode(Hex("5f6162ff")).value, Value("ab"));  // indefinite string runs to 0xFF
    EXPECT_EQ(CBOR::Decode(Hex("82426162e1")).value, ListOf({"ab", "ab"}));
    EXPECT_EQ(CBOR::Decode(Hex("f8")).value, Value());  // reference byte missing at the end
    EXPECT_EQ(CBOR::Decode(Hex("e1")).value, Value());  // reference to an empty slot
    EXPECT_EQ(CBOR::Decode(Hex("4261ff")).value, Value("a?"));
    EXPECT_EQ(CBOR::Decode(Hex("62c328")).value, Value("\xEF\xBF\xBD("));
    EXPECT_TRUE(CBOR::Decode(std::vector<uint8_t>{}).value.IsNull());
}

TEST(CBOR, RefusesTruncatedAndMalformedInput) {
    // There is no leading byte here, so positions count from the value's header at 0. An unclosed
    // indefinite list is reported at the end of input, an unclosed indefinite string at its
    // header. The huge count is 2^32, which would look like an empty list if it were cut to 32
    // bits.
    const struct {
        const char* name;
        const char* hex;
        size_t position;
    } cases[] = {
        {"argument cut short", "19 01", 1},
        {"string cut short", "43 61 62", 1},
        {"list short of its count", "82 01", 2},
        {"indefinite list not closed", "9f 01", 2},
        {"indefinite string not closed", "5f 61 62", 0},
        {"reserved argument on a list", "9c", 0},
        {"reserved argument on a string", "7d", 0},
        {"null table key", "a1 f6 01", 1},
        {"float cut short", "fa 00 00", 1},
        {"huge count with nothing after", "9b 00 00 00 01 00 00 00 00", 9},
        {"huge string length", "5b ff ff ff ff ff ff ff ff", 9},
    };
    for (const auto& c : cases) {
        const DecodeResult r = CBOR::Decode(Hex(c.hex));
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(r.position, c.position) << c.name << ": " << r.Message();
    }
    std::vector<uint8_t> deep(CBOR::MaxDepth + 1, 0x81);
    deep.push_back(0x01);
    EXPECT_EQ(CBOR::Decode(deep).reason, "nesting too deep");
    // Tags count toward the depth too, although they add nothing to the tree, so a long run of
    // them is refused like nested lists.
    std::vector<uint8_t> tags(CBOR::MaxDepth + 1, 0xC1);
    tags.push_back(0x01);
    EXPECT_EQ(CBOR::Decode(tags).reason, "nesting too deep");
}

TEST(CBOR, NestedListsClaimingHugeCountsFailOnTheBudget) {
    // Each level would reserve room for what is left of the input.
    std::vector<uint8_t> lists;
    // 9A announces a four-byte count, here 2^31 - 1. The null bytes added after the headers
    // provide the remaining input that makes a large reservation look justified.
    for (int i = 0; i < 400; ++i) lists.insert(lists.end(), {0x9A, 0x7F, 0xFF, 0xFF, 0xFF});
    lists.insert(lists.end(), 100000, 0xF6);
    const DecodeResult r = CBOR::Decode(lists);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.reason.rfind("decoded tree too large: more than", 0), 0u) << r.Message();
    // A level is five bytes, so a position below 40 means that decoding stopped within the first
    // eight lists.
    EXPECT_LT(r.position, 40u) << r.Message();
}

// Round trips are compared with ==, so kinds the writer changes must stay out: dates and vectors
// would come back as null. Longs are switched on, since CBOR carries them where BOR writes null. A
// kind added to the random trees needs a decision here if CBOR cannot return it.
RandomTreeOptions CborKinds() {
    RandomTreeOptions o;
    o.longs = true;
    o.doubles = false;  // narrowed to floats by the writer
    o.dates = false;
    o.engineKinds = false;
    o.typedArrays = false;
    o.byteArrays = false;
    return o;
}

TEST(CBOR, RandomTreesRoundTripWithAndWithoutReferences) {
    std::mt19937 rng(8);
    for (int i = 0; i < 200; ++i) {
        const Value tree = RandomTree(rng, CborKinds());
        // The reader is not told which mode was used; references show in the bytes themselves, and
        // both forms must give the same tree.
        for (bool references : {false, true}) {
            const DecodeResult r = CBOR::Decode(CBOR::Encode(tree, references).value);
            ASSERT_TRUE(r) << r.Message();
            ASSERT_EQ(r.value, tree) << i << " references " << references;
        }
    }
}

// Builds the expected tree for the outside reader. Table keys are taken as strings, so the trees
// must have no other keys. The ordered form keeps entries in table order.
nlohmann::ordered_json ToJson(const Value& v) {
    switch (v.GetKind()) {
        case Value::Kind::Null: return nullptr;
        case Value::Kind::Bool: return v.AsBool();
        case Value::Kind::Int: return v.AsInt();
        case Value::Kind::Long: return v.AsLong();
        // Widening to double is exact, so the JSON number stands for the same value as the
        // four-byte float in the CBOR file.
        case Value::Kind::Float: return static_cast<double>(v.AsFloat());
        case Value::Kind::String: return v.AsString();
        case Value::Kind::List: {
            auto j = nlohmann::ordered_json::array();
            for (const Value& item : *v.AsList()) j.push_back(ToJson(item));
            return j;
        }
        case Value::Kind::Table: {
            auto j = nlohmann::ordered_json::object();
            for (const auto& e : *v.AsTable()) j[e.key.AsString()] = ToJson(e.value);
            return j;
        }
        // ADD_FAILURE records the failure but does not stop the function, so a null is still
        // returned to finish the tree.
        default: ADD_FAILURE() << "kind outside the test"; return nullptr;
    }
}

TEST(CBOR, Cbor2ReadsWhatWeWrite) {
    if (!PythonHasModule("cbor2")) GTEST_SKIP() << "python3-cbor2 is not installed";
    TempDir dir;
    std::mt19937 rng(21);
    RandomTreeOptions o = CborKinds();
    // JSON object keys are strings, and JSON has no NaN or infinity: the library would write them
    // as null and the comparison would fail.
    o.nonStringKeys = false;
    o.specialFloats = false;
    for (int i = 0; i < 60; ++i) {
        const Value tree = RandomTree(rng, o);
        // The two files share a number, which is how a pair belongs together. Back references are
        // this dialect's own use of simple values, so the CBOR must go out without them for a
        // general reader to see the strings.
        WriteFile(dir / (std::to_string(i) + ".cbor"), CBOR::Encode(tree).value);
        WriteText(dir / (std::to_string(i) + ".json"), ToJson(tree).dump());
    }
    std::string output;
    const int status = RunCommand(std::string(SystemPython()) + " " + PB_SOURCE_DIR +
                                      "/tests/foundation/data/cbor2_reads.py " + dir.Path().string(),
                                  output);
    EXPECT_EQ(status, 0) << output;
    // An exit status of 0 would also fit a script that found no files, so the reported number must
    // match too. It has to change together with the loop's 60.
    EXPECT_NE(output.find("checked 60"), std::string::npos) << output;
}

}  // namespace
