/*
 * Checks BOR in both directions: trees are encoded and compared with hand-written bytes,
 * hand-written bytes are decoded and compared with trees, and random trees go there and back. A
 * document is a zero byte and then one value, whose header byte holds a major kind in its top
 * three bits and an argument code in the low five. Refusals are checked through the result's truth
 * value, reason and byte position. Hex and ToHex translate between the case tables' text and
 * bytes, and Distinct supplies strings for the tests of the string ring, the memory of recent
 * strings that writer and reader must build up identically.
 */
#include "foundation/data/BOR.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

#include "engine/core/Log.h"
#include "tests/foundation/data/TreeBuilders.h"
#include "tests/foundation/data/RandomTree.h"

namespace {

// Splits on white space, so bytes must be written apart: "00F8" would be taken as one number and
// cut down to F8. A token without a hex number makes stoul throw, which fails the test using it.
std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) {
        out.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    }
    return out;
}

// The space goes before a byte, not after it, so n bytes give 3n - 1 characters and the text can
// be compared directly with the tables. The limit keeps the output of long arrays to their first
// bytes.
std::string ToHex(const std::vector<uint8_t>& bytes, size_t limit = SIZE_MAX) {
    std::string out;
    // Room for a space, two digits and the terminating zero, the longest piece written below.
    char buf[4];
    for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        out += buf;
    }
    return out;
}


// These cases run one way. The value need not read back equal: a long is written as null, and a
// date loses its fraction of a second.
struct EncodeCase {
    const char* name;
    Value value;
    const char* bytes;
};

// The byte forms other programs and stored books rely on.
TEST(BOR, EncodesTheDocumentedByteForms) {
    const std::string sevenE(7, '\0');
    // An e-acute is two bytes, so the strings are 14 and 12 bytes long. Both lengths are below 28
    // and would fit in a header, yet the 14 is expected in a length byte of its own (7C 0E) and
    // the 12 inside the header (6C). The two cases pin the switch between six and seven
    // characters.
    std::string e7, e6;
    for (int i = 0; i < 7; ++i) e7 += "\xC3\xA9";
    for (int i = 0; i < 6; ++i) e6 += "\xC3\xA9";
    // Arguments up to 27 sit in the header; codes 28, 29 and 30 announce one, two or four bytes,
    // lowest first, so 300 = 0x012C is 1D 2C 01. Negative numbers store their complement under
    // major 0x20: ~(-29) = 28 gives 3C 1C. Dates are seconds since the start of 1980 in four
    // bytes, so one second before it wraps to FF FF FF FF, the same bytes a date past the range
    // saturates to.
    const EncodeCase cases[] = {
        {"null", Value(), "00 F8"},
        {"empty string", Value(""), "00 40"},
        {"one char", Value("a"), "00 41 61"},
        {"empty table", Value::NewTable(), "00 C0"},
        {"0", Value(0), "00 00"},
        {"27", Value(27), "00 1B"},
        {"28", Value(28), "00 1C 1C"},
        {"300", Value(300), "00 1D 2C 01"},
        {"70000", Value(70000), "00 1E 70 11 01 00"},
        {"-1", Value(-1), "00 20"},
        {"-29", Value(-29), "00 3C 1C"},
        {"int min", Value(INT32_MIN), "00 3E FF FF FF 7F"},
        {"repeated string", ListOf({"ab", "ab"}), "00 A2 42 61 62 81"},
        {"one char repeated", ListOf({"a", "a"}), "00 A2 41 61 41 61"},
        {"seven e-acute", Value(e7), "00 7C 0E C3 A9 C3 A9 C3 A9 C3 A9 C3 A9 C3 A9 C3 A9"},
        {"six e-acute", Value(e6), "00 6C C3 A9 C3 A9 C3 A9 C3 A9 C3 A9 C3 A9"},
        {"int array", Value(std::make_shared<IntArray>(IntArray{1, -1, 300})), "00 EA 03 01 20 1D 2C 01"},
        {"bool array", Value(std::make_shared<BoolArray>(BoolArray{true, false, true})), "00 E8 03 A0"},
        {"empty bool array", Value(std::make_shared<BoolArray>()), "00 E8 00"},
        {"date", Value(DateTime::FromUtc(1980, 1, 1, 0, 0, 1)), "00 E3 01 00 00 00"},
        {"date fraction dropped", Value(DateTime(DateTime::FromUtc(1980, 1, 1, 0, 0, 1).UnixMicroseconds() + 999999,
                                                 DateTime::Kind::Utc)),
         "00 E3 01 00 00 00"},
        {"date before 1980 wraps", Value(DateTime::FromUtc(1979, 12, 31, 23, 59, 59)), "00 E3 FF FF FF FF"},
        {"date after range saturates", Value(DateTime::FromUtc(2200, 1, 1)), "00 E3 FF FF FF FF"},
        {"long is null", Value(int64_t{5}), "00 F8"},
        {"true", Value(true), "00 FA"},
        {"float", Value(1.0f), "00 FE 00 00 80 3F"},
        {"double", Value(1.0), "00 FF 00 00 00 00 00 00 F0 3F"},
        {"vector2", Value(DataVector2{1, 0}), "00 E4 00 00 80 3F 00 00 00 00"},
        {"color", Value(DataColor32{1, 2, 3, 4}), "00 E7 01 02 03 04"},
        {"colors", Value(std::make_shared<Color32Array>(Color32Array{{1, 2, 3, 4}})), "00 EF 01 01 02 03 04"},
        {"supplementary char is two units", Value("\xF0\x9F\x98\x80"), "00 64 F0 9F 98 80"},
        {"ill-formed utf8 written as U+FFFD", Value("\xFF"), "00 63 EF BF BD"},
        {"table", Value(std::make_shared<Hashtable>(Hashtable{{"ab", 1}, {Value(2), "ab"}})),
         "00 C2 42 61 62 01 02 81"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToHex(BOR::Encode(c.value).value), c.bytes) << c.name;
    }
}

// Packed counts put their high byte first, unlike arguments. Below 128 the count is one byte; 0x80
// marks 14 bits in two bytes, so 200 is 80 C8; 0xC0 marks 22 bits in three, so 16384 = 0x4000 is
// C0 40 00. The cases sit on the edges of these ranges, up to 4194303, where the 22 bits are full.
TEST(BOR, PackedCountsUseOneTwoOrThreeBytes) {
    const struct {
        size_t count;
        const char* prefix;
    } cases[] = {{127, "00 E9 7F"}, {128, "00 E9 80 80"}, {200, "00 E9 80 C8"}, {16384, "00 E9 C0 40 00"},
                 {4194303, "00 E9 FF FF FF"}};
    for (const auto& c : cases) {
        Value bytes(std::make_shared<ByteArray>(c.count, uint8_t{7}));
        const auto encoded = BOR::Encode(bytes).value;
        const std::string prefix = c.prefix;
        // A prefix of n bytes is 3n - 1 characters of text, so adding one and dividing by three
        // gives n: "00 E9 7F" has 8 characters and stands for 3 bytes.
        EXPECT_EQ(ToHex(encoded, (prefix.size() + 1) / 3), prefix) << c.count;
        const DecodeResult back = BOR::Decode(encoded);
        ASSERT_TRUE(back) << back.Message();
        EXPECT_EQ(back.value, bytes);
    }
}

TEST(BOR, RefusesTreesItCannotCarry) {
    // One element above the limit, so the refusal can come from the count alone and not from what
    // the array holds.
    Value tooLong(std::make_shared<FloatArray>(BOR::MaxArrayCount + 1));
    const EncodeResult longArray = BOR::Encode(tooLong);
    EXPECT_FALSE(longArray);
    EXPECT_NE(longArray.reason.find("too long"), std::string::npos);

    // A table that holds itself (possible with shared tables) must not recurse forever.
    Value self = Value::NewTable();
    // The table is shared, not copied, so the entry "me" leads back to the very table it is stored
    // in.
    self.AsTable()->Set("me", self);
    self.AsTable()->Set("n", 1);
    const EncodeResult cycle = BOR::Encode(self);
    EXPECT_FALSE(cycle);
    EXPECT_NE(cycle.reason.find("contains itself"), std::string::npos);
    self.AsTable()->Clear();  // break the cycle so the test does not leak
}

// The reader's cases need their own table because the writer does not produce many of these bytes,
// such as 1C 05 for a 5 that fits in the header.
struct DecodeCase {
    const char* name;
    const char* bytes;
    Value expected;
};

TEST(BOR, DecodesDocumentedForms) {
    // The eight-byte argument is 0x100000005, of which the low 32 bits leave 5. In the integer
    // array, majors other than 0x00 mean the complement: 40 holds 0 and gives -1, 3C 05 gives -6.
    // Bool bits fill a byte from the top, so nine values 80 80 set elements 0 and 8. In C3 28 just
    // the broken lead byte is replaced, and the 28 after it survives as a parenthesis.
    const DecodeCase cases[] = {
        {"unassigned code is null", "00 E0", Value()},
        {"unassigned code keeps container count", "00 A2 F0 01", ListOf({Value(), 1})},
        {"8-byte argument keeps low 32 bits", "00 1F 05 00 00 00 01 00 00 00", Value(5)},
        {"argument above int range wraps", "00 1E 00 00 00 80", Value(INT32_MIN)},
        {"non-shortest forms are read", "00 1C 05", Value(5)},
        {"ascii above 7F becomes question mark", "00 42 61 FF", Value("a?")},
        {"ill-formed utf8 becomes U+FFFD", "00 62 C3 28", Value("\xEF\xBF\xBD(")},
        {"reference to empty slot is null", "00 81", Value()},
        {"repeated key keeps last value", "00 C2 41 61 01 41 61 02",
         Value(std::make_shared<Hashtable>(Hashtable{{"a", 2}}))},
        {"bytes after the value are ignored", "00 01 FF FF", Value(1)},
        {"int array with other major is complement", "00 EA 02 40 3C 05", Value(std::make_shared<IntArray>(IntArray{-1, -6}))},
        {"bool array bits", "00 E8 09 80 80", Value(std::make_shared<BoolArray>(BoolArray{true, false, false, false, false, false, false, false, true}))},
        {"int table key", "00 C1 05 41 78", Value(std::make_shared<Hashtable>(Hashtable{{Value(5), "x"}}))},
    };
    for (const auto& c : cases) {
        const DecodeResult r = BOR::Decode(Hex(c.bytes));
        ASSERT_TRUE(r) << c.name << ": " << r.Message();
        EXPECT_EQ(r.value, c.expected) << c.name;
    }
    // Kept out of the table because the reader hands back local time: the stored second is counted
    // in UTC, and the expected value is converted before comparing.
    const DecodeResult date = BOR::Decode(Hex("00 E3 01 00 00 00"));
    ASSERT_TRUE(date);
    EXPECT_EQ(date.value.AsDate(), DateTime::FromUtc(1980, 1, 1, 0, 0, 1).ToLocal());
    EXPECT_TRUE(BOR::Decode(std::vector<uint8_t>{}).value.IsNull());
}

TEST(BOR, RefusesTruncatedAndMalformedInputWithPosition) {
    // Where input runs out, the position is where the missing piece would begin: in 00 1D 01 that
    // is 2, just after the header, not the end at 3. A header with a negative length, or a key
    // that reads as null, is reported at its own first byte. The nine bools need two bytes of
    // bits, so a single one is refused at 3, where the bits start.
    const struct {
        const char* name;
        const char* bytes;
        size_t position;
    } cases[] = {
        {"leading byte only", "00", 1},
        {"list short of its count", "00 A2 00", 3},
        {"argument cut short", "00 1D 01", 2},
        {"string cut short", "00 43 61 62", 2},
        {"float cut short", "00 FE 00 00", 2},
        {"null table key", "00 C1 F8 01", 2},
        {"unfilled reference as key is null", "00 C1 85 01", 2},
        {"negative list count", "00 BE 00 00 00 80", 1},
        {"negative string length", "00 5E FF FF FF FF", 1},
        {"typed array longer than input", "00 EB C0 40 00 00 00", 5},
        {"bool array bits missing", "00 E8 09 80", 3},
        {"int array element cut short", "00 EA 02 01 1D", 5},
        {"huge list count with no elements", "00 BE FF FF FF 7F", 6},
        {"packed count cut short", "00 EB 80", 3},
    };
    for (const auto& c : cases) {
        const DecodeResult r = BOR::Decode(Hex(c.bytes));
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(r.position, c.position) << c.name << ": " << r.Message();
        // A failed decode must not hand out the part of the tree it had already built.
        EXPECT_TRUE(r.value.IsNull()) << c.name;
    }
}

// 0xA1 is a list of one element, so a run of them nests one level per byte around the integer 1.
// MaxDepth lists must still read and one more must not, which pins the limit exactly; changing how
// depth is counted breaks one half or the other.
TEST(BOR, RefusesNestingBeyondTheLimit) {
    std::vector<uint8_t> deep{0};
    deep.insert(deep.end(), BOR::MaxDepth + 1, 0xA1);
    deep.push_back(0x01);
    const DecodeResult r = BOR::Decode(deep);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.reason, "nesting too deep");

    std::vector<uint8_t> limit{0};
    limit.insert(limit.end(), BOR::MaxDepth, 0xA1);
    limit.push_back(0x01);
    EXPECT_TRUE(BOR::Decode(limit)) << BOR::Decode(limit).Message();
}

// Small inputs that ask for a huge tree fail on the decode budget, with its reason and a position,
// instead of allocating what they ask for.
TEST(BOR, SmallInputsThatAskForAHugeTreeFailOnTheBudget) {
    // 200,000 one-byte references to a string of 63 three-byte characters: 200 KB that would be
    // 38 MB of strings, each reference its own copy.
    std::vector<uint8_t> refs = Hex("00 BE 40 0D 03 00 7C BD");
    // The header above reads as a list of 0x00030D40 = 200,000 elements whose first is a UTF-8
    // string of 0xBD = 189 bytes, which is 63 times three. At 63 characters it stays below the 64
    // at which the ring test further down expects strings to be written out in full.
    for (int i = 0; i < 63; ++i) refs.insert(refs.end(), {0xE4, 0xB8, 0xAD});
    // The string itself is the first element, hence one reference fewer. 0x81 refers one entry
    // back.
    refs.insert(refs.end(), 200000 - 1, 0x81);
    // Lists inside lists, each claiming 2^31 - 1 elements: each level would reserve room for
    // what is left of the input.
    std::vector<uint8_t> lists{0x00};
    for (int i = 0; i < 400; ++i) lists.insert(lists.end(), {0xBE, 0xFF, 0xFF, 0xFF, 0x7F});
    // The filler matters: without these 100,000 bytes at most 2,000 would be left to justify a
    // reservation, and the lists would not reach the budget.
    lists.insert(lists.end(), 100000, 0xF8);
    // The same with tables, whose first key is "a" and whose value is the next table.
    std::vector<uint8_t> tables{0x00};
    for (int i = 0; i < 400; ++i) tables.insert(tables.end(), {0xDE, 0xFF, 0xFF, 0xFF, 0x7F, 0x41, 'a'});
    tables.insert(tables.end(), 100000, 0xC0);
    const struct {
        const char* name;
        const std::vector<uint8_t>& bytes;
        // For the nested cases, byte 40 lies in the eighth list header (five bytes a level after
        // the leading zero) or the sixth table header (seven bytes a level), so decoding must stop
        // long before the 400 levels end.
        size_t failsBefore;  // byte position
    } cases[] = {
        {"references to one long string", refs, refs.size()},
        // Two levels take all the room the input can justify; the budget stops a few levels on.
        {"nested lists claiming huge counts", lists, 40},
        {"nested tables claiming huge counts", tables, 40},
    };
    for (const auto& c : cases) {
        const DecodeResult r = BOR::Decode(c.bytes);
        EXPECT_FALSE(r) << c.name;
        // rfind with position 0 tests for a prefix; the amount that follows "more than" is left
        // open, so the budget can change without touching this test.
        EXPECT_EQ(r.reason.rfind("decoded tree too large: more than", 0), 0u) << c.name << ": " << r.Message();
        EXPECT_LT(r.position, c.failsBefore) << c.name << ": " << r.Message();
    }
    // Up to the budget's floor such a list still reads: 10,000 references are 1.9 MB.
    refs.resize(refs.size() - 190000);
    // Rewrites the count in place, lowest byte first: 10 27 00 00 is 10,000, and the fourth byte
    // is zero already. It must match the elements left after the cut, 200,000 - 190,000.
    refs[2] = 0x10;
    refs[3] = 0x27;
    refs[4] = 0x00;
    const DecodeResult fits = BOR::Decode(refs);
    ASSERT_TRUE(fits) << fits.Message();
    EXPECT_EQ(fits.value.AsList()->Count(), 10000u);
}

// Gives four characters for any i from 0 to 999. The fixed length makes the full form five bytes,
// and more than one character is needed because one-character strings are never referenced.
std::string Distinct(int i) {
    char name[8];
    std::snprintf(name, sizeof name, "s%03d", i);
    return name;
}

// The ring remembers 256 strings but refers back at most 255: the slot the next entry will
// overwrite is never referenced.
TEST(BOR, StringRingRefersBackAtMost255Entries) {
    // The repeat of s000 lies distinctBefore entries back. One back fits in the header (81), 255
    // needs a byte of its own (9C FF), and at 256 the string is spelled out again: 44 and then
    // "s000".
    const struct {
        int distinctBefore;
        const char* tail;
    } cases[] = {{1, "81"}, {255, "9C FF"}, {256, "44 73 30 30 30"}};
    for (const auto& c : cases) {
        auto list = std::make_shared<ArrayList>();
        for (int i = 0; i < c.distinctBefore; ++i) {
            list->Add(Distinct(i));
        }
        list->Add(Distinct(0));
        const std::string hex = ToHex(BOR::Encode(Value(list)).value);
        // Compares the end of the text alone, so the list header and the strings before the repeat
        // do not matter.
        EXPECT_EQ(hex.substr(hex.size() - std::string(c.tail).size()), c.tail) << c.distinctBefore;
    }
}

// Both sides must keep the ring in step, or every later reference resolves to the wrong string.
TEST(BOR, StringRingStaysInStepPastItsSize) {
    auto list = std::make_shared<ArrayList>();
    // A name comes round again after 300 steps, too far back to refer to, so the ring wraps and
    // takes it anew. The extra strings make references within reach: i = 7 adds s091, which i = 91
    // then repeats.
    for (int i = 0; i < 600; ++i) {
        list->Add(Distinct(i % 300));
        if (i % 7 == 0) list->Add(Distinct((i * 13) % 300));
    }
    list->Add(std::string(64, 'x'));
    list->Add(std::string(64, 'x'));
    list->Add("\xC3\xA9t\xC3\xA9");  // non-ASCII strings enter the ring too
    list->Add("\xC3\xA9t\xC3\xA9");
    list->Add("\xFF\xFE");  // ill-formed: enters the ring as the two U+FFFD the reader sees
    list->Add("\xFF\xFE");
    const auto encoded = BOR::Encode(Value(list)).value;
    const DecodeResult back = BOR::Decode(encoded);
    ASSERT_TRUE(back) << back.Message();
    ASSERT_EQ(back.value.AsList()->Count(), list->Count());
    // Leaves out the last two items, the ill-formed strings, which come back as replacement
    // characters and so differ from what was put in.
    for (size_t i = 0; i + 2 < list->Count(); ++i) {
        ASSERT_EQ((*back.value.AsList())[i], (*list)[i]) << i;
    }
    EXPECT_EQ(back.value.AsList()->Items().back(), Value("\xEF\xBF\xBD\xEF\xBF\xBD"));
    // Long strings are never referenced: both copies are written out.
    const std::string hex = ToHex(encoded);
    size_t count = 0;
    // 5C 40 78 is an ASCII header with a length byte, the length 64 and the first x, so it matches
    // once per written copy, not along the run of x.
    for (size_t at = hex.find("5C 40 78"); at != std::string::npos; at = hex.find("5C 40 78", at + 1)) ++count;
    EXPECT_EQ(count, 2u);
}

TEST(BOR, RandomTreesRoundTripExactly) {
    std::mt19937 rng(1234);
    for (int i = 0; i < 200; ++i) {
        // Equality holds just for what BOR keeps exactly, so the default options must not produce
        // longs, fractions of a second or ill-formed text. The seed is fixed, so a reported tree
        // number can be found again.
        const Value tree = RandomTree(rng, RandomTreeOptions{});
        const auto encoded = BOR::Encode(tree).value;
        const DecodeResult back = BOR::Decode(encoded);
        ASSERT_TRUE(back) << back.Message();
        ASSERT_EQ(back.value, tree) << "tree " << i;
        // Re-encoding the decoded tree gives the same bytes.
        ASSERT_EQ(BOR::Encode(back.value).value, encoded);
    }
}

TEST(BOR, EveryTruncationOfARealTreeFailsCleanly) {
    std::mt19937 rng(99);
    const Value tree = RandomTree(rng, RandomTreeOptions{});
    const auto encoded = BOR::Encode(tree).value;
    // Starts at 1 because empty input reads as null. Any shorter prefix must fail since the value
    // ends exactly at the last byte: some count or length is always left unmet.
    for (size_t n = 1; n < encoded.size(); ++n) {
        std::vector<uint8_t> cut(encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(BOR::Decode(cut)) << n;
    }
}

}  // namespace

namespace {

// Long integer arrays are read in runs of one form; every mix of forms must read the same.
TEST(BOR, LongIntegerArraysOfEveryFormReadBack) {
    // In the last case a 5 interrupts the three-byte values at each seventh place, so no eight in
    // a row share a form. INT32_MIN and INT32_MAX carry the same argument, 0x7FFFFFFF, and differ
    // in the major bits alone.
    const struct {
        const char* name;
        std::function<int32_t(int)> element;
    } cases[] = {
        {"one-byte", [](int i) { return i % 28; }},
        {"negative one-byte", [](int i) { return -1 - i % 28; }},
        {"two-byte", [](int i) { return 28 + i % 200; }},
        {"three-byte", [](int i) { return 300 + i; }},
        {"five-byte", [](int i) { return 70000 + i; }},
        {"negative five-byte", [](int i) { return -70000 - i; }},
        {"alternating forms", [](int i) { return i % 2 ? i : -i * 1000; }},
        {"extremes", [](int i) { return i % 3 == 0 ? INT32_MIN : i % 3 == 1 ? INT32_MAX : 0; }},
        {"runs broken every seven", [](int i) { return i % 7 == 6 ? 5 : 40000; }},
    };
    for (const auto& c : cases) {
        // Lengths just below, at and above eight, and one past two groups of eight, leave
        // different remainders after the runs.
        for (int n : {7, 8, 9, 17, 1000}) {
            auto items = std::make_shared<IntArray>();
            for (int i = 0; i < n; ++i) items->push_back(c.element(i));
            const DecodeResult r = BOR::Decode(BOR::Encode(Value(items)).value);
            ASSERT_TRUE(r) << c.name << " " << n << ": " << r.Message();
            EXPECT_EQ(r.value, Value(items)) << c.name << " " << n;
        }
    }
    // Eight-byte arguments, which other writers may use: only the low 32 bits count.
    std::vector<uint8_t> bytes{0x00, 0xEA, 0x80, 20};
    for (int i = 0; i < 20; ++i) {
        bytes.push_back(i % 2 ? 0x3F : 0x1F);
        // The low byte is i and the upper four are FF, which must be dropped. For i = 3 the
        // element is 3F 03 00 00 00 FF FF FF FF and reads as ~3 = -4.
        for (int k = 0; k < 8; ++k) bytes.push_back(k == 0 ? static_cast<uint8_t>(i) : k >= 4 ? 0xFF : 0);
    }
    const DecodeResult r = BOR::Decode(bytes);
    ASSERT_TRUE(r) << r.Message();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ((*r.value.AsInts())[static_cast<size_t>(i)], i % 2 ? ~i : i) << i;
    }
}

}  // namespace

namespace {

// Tables are read value by value straight into their entries; a repeated key, in a table small
// enough to scan or large enough to index, keeps its first place and takes the later value.
TEST(BOR, RepeatedKeyKeepsItsFirstPlaceAndTheLaterValue) {
    for (int count : {3, 40}) {
        // The count is one more than the number of distinct keys, to make room for the second
        // "key1" at the end.
        std::vector<uint8_t> bytes{0x00, static_cast<uint8_t>(0xC0 | 28), static_cast<uint8_t>(count + 1)};
        for (int i = 0; i < count; ++i) {
            const std::string key = "key" + std::to_string(i);
            bytes.push_back(static_cast<uint8_t>(0x40 | key.size()));
            bytes.insert(bytes.end(), key.begin(), key.end());
            if (i == 1) {
                // Using a list here makes the later integer replace a container, not just
                // overwrite another number.
                bytes.insert(bytes.end(), {0xA2, 0x01, 0x02});  // a list, replaced below
            } else {
                bytes.push_back(static_cast<uint8_t>(i % 20));  // one-byte integers
            }
        }
        bytes.insert(bytes.end(), {0x44, 'k', 'e', 'y', '1', 0x07});
        const DecodeResult r = BOR::Decode(bytes);
        ASSERT_TRUE(r) << count << ": " << r.Message();
        const Hashtable& table = *r.value.AsTable();
        // The repeated key must not add an entry. Checking entries 1 and 2 by position shows that
        // nothing moved.
        ASSERT_EQ(table.Count(), static_cast<size_t>(count)) << count;
        EXPECT_EQ(table.EntryAt(1).key, Value("key1")) << count;
        EXPECT_EQ(table.EntryAt(1).value, Value(7)) << count;
        EXPECT_EQ(table.EntryAt(2).key, Value("key2")) << count;
        // Lookup by key is checked apart from position, since a large table finds keys through its
        // index, which must lead to the entry that was kept.
        ASSERT_NE(table.Get("key1"), nullptr);
        EXPECT_EQ(*table.Get("key1"), Value(7)) << count;
    }
}

}  // namespace
