/*
 * Checks the binary property list codec from three sides: exact bytes for small trees, hand-made
 * files that Encode would not write, and exchange of random trees with Python's plistlib.
 * MakePlist builds raw files from object bytes, while Encode and ObjectsHex expose what the codec
 * writes. For the exchange, Describe turns a tree into JSON of [kind, value] pairs and
 * FromDescription turns it back, so the script and the C++ side can compare trees through files in
 * a temporary folder. Decoded trees are compared by kind as well as by value, so the helpers must
 * choose the same kinds as the decoder.
 */
#include "foundation/data/Plist.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <random>

#include "tests/foundation/data/TreeBuilders.h"
#include "tests/foundation/data/OutsideTools.h"
#include "tests/foundation/data/RandomTree.h"
#include "tests/foundation/data/TempDir.h"

namespace {

// Unix time of 2001-01-01 00:00:00 UTC, from which binary property lists count their dates in
// seconds.
constexpr int64_t kEpoch2001 = 978307200;


// Uses EXPECT because the ASSERT macros need a void function. After a failed encoding the caller
// still gets r.value, along with the recorded failure.
std::vector<uint8_t> Encode(const Value& v) {
    const EncodeResult r = Plist::Encode(v);
    EXPECT_TRUE(r) << r.Message();
    return r.value;
}

// The objects part of an encoding (after the magic, before the offset table).
std::string ObjectsHex(const Value& v) {
    const auto bytes = Encode(v);
    // The trailer ends with the table offset as a big-endian 8-byte number. The low two bytes are
    // enough while the objects end below 65536. For Value(5) the objects take bytes 8 and 9, the
    // offset is 10 and the result is "1005".
    const size_t tableOffset = static_cast<size_t>(bytes[bytes.size() - 1]) | (static_cast<size_t>(bytes[bytes.size() - 2]) << 8);
    return ToLowerHex(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + static_cast<std::ptrdiff_t>(tableOffset)));
}

// A property list from hand-made objects (1-byte offsets and references).
std::vector<uint8_t> MakePlist(const std::vector<std::vector<uint8_t>>& objects, uint8_t root, uint8_t refSize = 1,
                               uint64_t countOverride = 0) {
    // The layout is magic, objects, offset table, 32-byte trailer. Offsets and the table position
    // are cut to one byte, so magic and objects together must stay below 256 bytes.
    std::vector<uint8_t> out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<uint8_t> offsets;
    for (const auto& o : objects) {
        offsets.push_back(static_cast<uint8_t>(out.size()));
        out.insert(out.end(), o.begin(), o.end());
    }
    const uint8_t tableOffset = static_cast<uint8_t>(out.size());
    out.insert(out.end(), offsets.begin(), offsets.end());
    // Zero stands for the real number of objects; another value lets a test claim a count the
    // table does not have.
    const uint64_t count = countOverride ? countOverride : objects.size();
    std::vector<uint8_t> trailer(32, 0);
    // Byte 6 is the width of an offset, byte 7 the width of a reference. The count, the root index
    // and the table offset follow as three big-endian 8-byte numbers at 8, 16 and 24; for the last
    // two, setting the lowest byte is enough.
    trailer[6] = 1;
    trailer[7] = refSize;
    // Most significant byte first: a count of 1000 (0x3E8) puts 03 in trailer[14] and E8 in
    // trailer[15].
    for (int i = 0; i < 8; ++i) trailer[8 + i] = static_cast<uint8_t>(count >> (8 * (7 - i)));
    trailer[23] = root;
    trailer[31] = tableOffset;
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

TEST(Plist, EncodesTheDocumentedForms) {
    // The whole file for an empty table: magic, the object d0 at offset 8, a one-entry offset
    // table holding 08, then the trailer with widths 1 and 1, one object, root 0 and the table at
    // offset 9.
    EXPECT_EQ(ToLowerHex(Encode(Value::NewTable())),
              "62706c6973743030" "d0" "08" "000000000000" "01" "01" "0000000000000001" "0000000000000000"
              "0000000000000009");
    // Children come before their container, so the root is the last object. In the shared string
    // case "x" is object 0 and the keys are 1 and 2; d2 then lists the key references 01 02 and
    // the value references 00 00. A low nibble of f in a marker means that the length follows as
    // an integer object, as in 5f 10 0f for 15 characters. The date lies 1.7 seconds after the
    // epoch and is written as the double 1.0, without its fraction.
    const struct {
        const char* name;
        Value value;
        const char* objects;
    } cases[] = {
        {"small int", Value(5), "1005"},
        {"two-byte int", Value(300), "11012c"},
        {"four-byte int", Value(70000), "1200011170"},
        {"negative int in eight bytes", Value(-1), "13ffffffffffffffff"},
        {"long", Value(int64_t{1} << 40), "130000010000000000"},
        {"non-ascii string as UTF-16", Value("\xC3\xA9"), "6100e9"},
        {"beyond BMP as a surrogate pair", Value("\xF0\x9F\x98\x80"), "62d83dde00"},
        {"ascii string", Value("abc"), "53616263"},
        {"long string with length object", Value(std::string(15, 'a')), "5f100f616161616161616161616161616161"},
        {"float as double", Value(1.5f), "233ff8000000000000"},
        {"date whole seconds", Value(DateTime(kEpoch2001 * 1000000 + 1700000, DateTime::Kind::Utc)), "333ff0000000000000"},
        {"bytes", Value(std::make_shared<ByteArray>(ByteArray{1, 2})), "420102"},
        {"booleans and null", ListOf({true, false}), "0908a20001"},
        {"null elements left out", ListOf({1, Value(), 2}), "10011002a20001"},
        {"shared string", TableOf({{"a", "x"}, {"b", "x"}}), "5178" "5161" "5162" "d2" "0102" "0000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ObjectsHex(c.value), c.objects) << c.name;
    }
}

TEST(Plist, RefusesKindsItDoesNotCarry) {
    const EncodeResult vector = Plist::Encode(TableOf({{"v", DataVector2{1, 2}}}));
    EXPECT_FALSE(vector);
    EXPECT_EQ(vector.reason, "Not found type for: (1, 2)");
    const EncodeResult intKey = Plist::Encode(TableOf({{Value(1), "x"}}));
    EXPECT_FALSE(intKey);
    // rfind with position 0 matches at the start or not at all, so this tests for a prefix.
    EXPECT_EQ(intKey.reason.rfind("Not found type for: 1", 0), 0u);
    // A table that contains itself has no finite encoding, so Encode has to return a failure
    // instead of recursing without end.
    Value self = Value::NewTable();
    self.AsTable()->Set("me", self);
    EXPECT_FALSE(Plist::Encode(self));
    // The table holds a shared pointer to itself; emptying it breaks the cycle so that it can be
    // freed.
    self.AsTable()->Clear();
}

TEST(Plist, ReadsOtherProducersForms) {
    // A single-precision real, a 16-byte unsigned integer, a length given in a 2-byte integer.
    const auto single = MakePlist({{0x22, 0x3F, 0x80, 0x00, 0x00}}, 0);
    // The bits 3F800000 are 1.0 in single precision. The expected value is a double, and equality
    // looks at the kind, so a single must come back widened.
    EXPECT_EQ(Plist::Decode(single).value, Value(1.0));
    const auto huge = MakePlist({{0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, 0);
    // The low eight bytes hold 2^64 - 1, which no signed 64-bit integer can hold, so the reader
    // falls back to a double.
    EXPECT_EQ(Plist::Decode(huge).value, Value(18446744073709551615.0));
    // Four bytes count as a signed 32-bit integer: the older writer's -1 reads back as -1.
    const auto negative4 = MakePlist({{0x12, 0xFF, 0xFF, 0xFF, 0xFE}}, 0);
    EXPECT_EQ(Plist::Decode(negative4).value, Value(-2));
    const auto small = MakePlist({{0xA3, 1, 2, 3}, {0x10, 0xFF}, {0x11, 0xFF, 0xFF}, {0x12, 0xFF, 0xFF, 0xFF, 0xFF}}, 0);
    // One-byte and two-byte integers are unsigned (FF is 255, FFFF is 65535), while the same
    // all-ones pattern in four bytes is -1.
    EXPECT_EQ(Plist::Decode(small).value, ListOf({255, 65535, -1}));
    Plist piecewise(small);
    // The argument is an object index. The piecewise getters must apply the same sign rule as
    // Decode.
    EXPECT_EQ(piecewise.GetInt(3), -1);
    EXPECT_EQ(piecewise.GetNumber(3), -1.0);
    const auto boolean = MakePlist({{0x0A}}, 0);  // any marker 0x01-0x0F but 0x09 is false
    EXPECT_EQ(Plist::Decode(boolean).value, Value(false));
    const auto uid = MakePlist({{0x80, 0x01}}, 0);
    // Marker 0x80 is a UID, a kind that Value has no counterpart for; it reads as null.
    EXPECT_TRUE(Plist::Decode(uid).value.IsNull());
    // Both key references point at "a", with the values 1 and 2. The later entry wins, as with
    // Hashtable::Set.
    const auto repeated = MakePlist({{0x51, 'a'}, {0x10, 1}, {0x10, 2}, {0xD2, 0, 0, 1, 2}}, 3);
    EXPECT_EQ(Plist::Decode(repeated).value, TableOf({{"a", 2}}));
    EXPECT_TRUE(Plist::Decode(std::vector<uint8_t>(32, 0)).value.IsNull());
}

TEST(Plist, PiecewiseReading) {
    const Value tree = TableOf({{"n", 1.5}, {"i", 7}, {"s", "text"}, {"list", ListOf({1, 2})},
                                {"inner", TableOf({{"b", true}})}, {"d", DateTime::FromUtc(2020, 5, 6)}});
    const auto bytes = Encode(tree);
    Plist plist(bytes);
    ASSERT_TRUE(plist.Valid());
    // Index -1 stands for the root object. The returned dictionary is then handed to the keyed
    // getters, which look their key up in it.
    const auto root = plist.GetDict(-1);
    ASSERT_EQ(root.size(), 6u);
    // The number getters convert between numeric kinds: 1.5 is cut to 1 here, and the integer 7
    // reads as 7.0 below.
    EXPECT_EQ(plist.GetInt("n", root), 1);
    EXPECT_EQ(plist.GetNumber("i", root), 7.0);
    EXPECT_EQ(plist.GetString("s", root), "text");
    EXPECT_EQ(plist.GetArray("list", root).size(), 2u);
    EXPECT_TRUE(plist.GetBool("b", plist.GetDict("inner", root)));
    EXPECT_EQ(plist.GetDate("d", root).AsDate(), DateTime::FromUtc(2020, 5, 6).ToLocal());
    EXPECT_EQ(plist.GetString("missing", root), "");
    EXPECT_EQ(plist.GetInt("s", root), 0);  // another kind gives 0
    EXPECT_TRUE(plist.GetDict("s", root).empty());
    EXPECT_EQ(plist.GetHashtable(-1)->Count(), 6u);
    // The missing key and the lookups of another kind above count as ordinary answers and leave no
    // error behind.
    EXPECT_TRUE(plist.Error().empty());
}

TEST(Plist, RefusesHostileInput) {
    // Each case spoils one part of a small file and names the check that must stop it. The array
    // claims 0x7F000000 elements and the string 65535 characters. Position size - 26 is trailer
    // byte 6, the offset width. The self-holding table has 47 bytes: 8 of magic, 2 and 3 of
    // objects, 2 offsets and 32 of trailer; its recursion is ended by the limit on decoded values.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"offset table outside", [] { auto b = MakePlist({{0x10, 1}}, 0); b.back() = 0xF0; return b; }(),
         "offset table outside the input"},
        {"object count beyond the table", MakePlist({{0x10, 1}}, 0, 1, 1000), "offset table outside the input"},
        {"root beyond the table", MakePlist({{0x10, 1}}, 5), "root object outside the offset table"},
        {"reference beyond the table", MakePlist({{0xA1, 9}}, 0), "reference outside the offset table"},
        {"array longer than the input", MakePlist({{0xAF, 0x12, 0x7F, 0, 0, 0}}, 0), "references outside the input"},
        {"string longer than the input", MakePlist({{0x5F, 0x11, 0xFF, 0xFF, 'a'}}, 0), "string outside the input"},
        {"data longer than the input", MakePlist({{0x4F, 0x10, 0xFF, 1}}, 0), "data outside the input"},
        {"key not a string", MakePlist({{0x10, 1}, {0xD1, 0, 0}}, 1), "table key is not a string"},
        {"table holding itself", MakePlist({{0x51, 'a'}, {0xD1, 0, 1}}, 1),
         "decoded tree too large: more than 1118 values from 47 bytes of input"},
        {"bad widths", [] { auto b = MakePlist({{0x10, 1}}, 0); b[b.size() - 26] = 0; return b; }(),
         "bad offset or reference width"},
    };
    for (const auto& c : cases) {
        const DecodeResult r = Plist::Decode(c.bytes);
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(r.reason, c.reason) << c.name << ": " << r.Message();
    }
    // Containers shared over and over would expand to 10^12 values.
    std::vector<std::vector<uint8_t>> objects{{0x10, 1}};
    // Object 0 is an integer, and the list at each level refers ten times to the object one level
    // below. Twelve levels need 142 bytes of magic and objects, which still fits MakePlist's
    // one-byte offsets.
    for (int level = 1; level <= 12; ++level) {
        std::vector<uint8_t> list{0xAA};
        for (int i = 0; i < 10; ++i) list.push_back(static_cast<uint8_t>(level - 1));
        objects.push_back(list);
    }
    const DecodeResult bomb = Plist::Decode(MakePlist(objects, 12));
    EXPECT_FALSE(bomb);
    EXPECT_EQ(bomb.reason.rfind("decoded tree too large: more than", 0), 0u) << bomb.reason;
    // A string is written once and shared, but every reference reads back as its own copy: 60 KB
    // of references to one string of 255 three-byte characters would be 23 MB of tree.
    std::string wide;
    // One string takes 255 * 3 = 765 bytes in memory, so 30000 copies come to 22950000 bytes,
    // above the limit of 16777216.
    for (int i = 0; i < 255; ++i) wide += "\u4e2d";
    auto copies = std::make_shared<ArrayList>();
    for (int i = 0; i < 30000; ++i) copies->Add(wide);
    const std::vector<uint8_t> shared = Encode(Value(copies));
    // Shows that the string really was shared; 30000 separate copies at 510 bytes of UTF-16 would
    // be about 15 MB, and the test would no longer cover a small input that grows.
    ASSERT_LT(shared.size(), 100000u);
    const DecodeResult expanded = Plist::Decode(shared);
    EXPECT_FALSE(expanded);
    EXPECT_EQ(expanded.reason.rfind("decoded tree too large: more than 16777216 bytes", 0), 0u) << expanded.reason;
    copies->Items().resize(1000);  // 0.8 MB of tree from 2 KB is within the budget's floor
    EXPECT_TRUE(Plist::Decode(Encode(Value(copies))));
}

// Descriptions shared with the plistlib script: [kind, value].
nlohmann::json Describe(const Value& v) {
    using J = nlohmann::json;
    // Int and Long share the name "int", and Float and Double share "real", because the script's
    // side has one integer and one real type.
    switch (v.GetKind()) {
        case Value::Kind::Bool: return J::array({"bool", v.AsBool()});
        case Value::Kind::Int: return J::array({"int", v.AsInt()});
        case Value::Kind::Long: return J::array({"int", v.AsLong()});
        case Value::Kind::Float: return J::array({"real", static_cast<double>(v.AsFloat())});
        case Value::Kind::Double: return J::array({"real", v.AsDouble()});
        case Value::Kind::String: return J::array({"str", v.AsString()});
        // Whole seconds since 2001, rounded down, to match the encoder, which drops the fraction.
        case Value::Kind::Date: return J::array({"date", v.AsDate().UnixSecondsFloor() - kEpoch2001});
        case Value::Kind::Bytes: {
            std::string hex;
            char buf[3];
            for (uint8_t b : *v.AsBytes()) {
                std::snprintf(buf, sizeof buf, "%02x", b);
                hex += buf;
            }
            return J::array({"bytes", hex});
        }
        case Value::Kind::List: {
            J items = J::array();
            // Nulls are skipped here and in tables because the encoder leaves them out; describing
            // them would make the script report a difference.
            for (const Value& item : *v.AsList())
                if (!item.IsNull()) items.push_back(Describe(item));
            return J::array({"list", items});
        }
        case Value::Kind::Table: {
            // Pairs in an array keep the entry order, which Value equality depends on; a
            // nlohmann::json object would sort its keys. Keys must be strings, since AsString
            // gives "" for other kinds.
            J entries = J::array();
            for (const auto& e : *v.AsTable())
                if (!e.value.IsNull()) entries.push_back(J::array({e.key.AsString(), Describe(e.value)}));
            return J::array({"dict", entries});
        }
        default: ADD_FAILURE() << "kind outside the test"; return nullptr;
    }
}

// The inverse of Describe, except that the width of numbers is chosen again from the value and
// dates come back with the Local kind.
Value FromDescription(const nlohmann::json& d) {
    const std::string kind = d[0];
    const auto& v = d[1];
    if (kind == "bool") return Value(v.get<bool>());
    if (kind == "int") {
        const int64_t n = v.get<int64_t>();
        // The kind has to match the decoder's choice: 2147483647 becomes an Int, 2147483648 a
        // Long.
        return n >= INT32_MIN && n <= INT32_MAX ? Value(static_cast<int32_t>(n)) : Value(n);
    }
    if (kind == "real") return Value(v.get<double>());
    if (kind == "str") return Value(v.get<std::string>());
    if (kind == "date") {
        // Scaling to microseconds before rounding keeps fractions of a second: 1.7 becomes 1700000
        // before the epoch is added.
        return Value(DateTime(static_cast<int64_t>(std::llround(v.get<double>() * 1e6)) + kEpoch2001 * 1000000,
                              DateTime::Kind::Local));
    }
    if (kind == "bytes") {
        auto bytes = std::make_shared<ByteArray>();
        const std::string hex = v;
        // Two hex digits give one byte, so "0102" becomes 1, 2.
        for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes->push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        return Value(bytes);
    }
    if (kind == "list") {
        auto list = std::make_shared<ArrayList>();
        for (const auto& item : v) list->Add(FromDescription(item));
        return Value(list);
    }
    // What is left is "dict"; the entries are set in their listed order.
    auto table = std::make_shared<Hashtable>();
    for (const auto& e : v) table->Set(e[0].get<std::string>(), FromDescription(e[1]));
    return Value(table);
}

// plistlib writes integers of 2^31 to 2^32 - 1 in four bytes, which this reader takes as the
// signed 32-bit integer of those bits (the system's older writer stored negatives so): the
// description of what we read is the wrapped value.
nlohmann::json WrappedAsWeRead(nlohmann::json d) {
    const std::string kind = d[0];
    if (kind == "int") {
        const int64_t n = d[1].get<int64_t>();
        // 4294967295 becomes -1 and 2147483648 becomes -2147483648, while 4294967296 needs eight
        // bytes in the file and stays as it is.
        if (n > INT32_MAX && n <= int64_t{UINT32_MAX}) d[1] = n - (int64_t{1} << 32);
    } else if (kind == "list") {
        for (auto& item : d[1]) item = WrappedAsWeRead(item);
    } else if (kind == "dict") {
        // e[0] is the key, a plain string without a kind, so the recursion goes into e[1] alone.
        for (auto& e : d[1]) e[1] = WrappedAsWeRead(e[1]);
    }
    return d;
}

std::string Script() { return std::string(PB_SOURCE_DIR) + "/tests/foundation/data/plistlib_check.py"; }

TEST(Plist, PlistlibReadsWhatWeWrite) {
    TempDir dir;
    std::mt19937 rng(31);
    RandomTreeOptions o;
    // Encode refuses vectors and non-string keys, Describe has no case for the other typed arrays,
    // and JSON has no NaN or infinity. Byte arrays stay on through their own option.
    o.longs = true;
    o.specialFloats = false;
    o.engineKinds = false;
    o.typedArrays = false;
    o.nonStringKeys = false;
    for (int i = 0; i < 60; ++i) {
        // Strings in the tree are joined from whole UTF-8 characters, which matters because dump()
        // throws on invalid UTF-8.
        const Value tree = RandomTree(rng, o);
        WriteFile(dir / (std::to_string(i) + ".plist"), Encode(tree));
        WriteText(dir / (std::to_string(i) + ".json"), Describe(tree).dump());
    }
    std::string output;
    const int status = RunCommand(std::string(SystemPython()) + " " + Script() + " read " + dir.Path().string(), output);
    EXPECT_EQ(status, 0) << output;
    // The count guards against a run that succeeds without having looked at the files.
    EXPECT_NE(output.find("checked 60"), std::string::npos) << output;
}

TEST(Plist, WeReadWhatPlistlibWrites) {
    TempDir dir;
    std::string output;
    const int status =
        RunCommand(std::string(SystemPython()) + " " + Script() + " write " + dir.Path().string() + " 7 60", output);
    // ASSERT, because the loop below reads the files that this run has to produce.
    ASSERT_EQ(status, 0) << output;
    for (int i = 0; i < 60; ++i) {
        const auto bytes = ReadFile(dir / (std::to_string(i) + ".plist"));
        const auto description = WrappedAsWeRead(nlohmann::json::parse(ReadFile(dir / (std::to_string(i) + ".json"))));
        const DecodeResult r = Plist::Decode(bytes);
        ASSERT_TRUE(r) << i << ": " << r.Message();
        EXPECT_EQ(FirstDifference(r.value, FromDescription(description)), "") << i;
        // And what we read, we write back so that plistlib reads the same tree.
        WriteFile(dir / ("again" + std::to_string(i) + ".plist"), Encode(r.value));
        // The wrapped description goes with the new file: 4294967295 was read as -1, and Encode
        // writes -1 in eight bytes, which plistlib reads as -1 too.
        WriteText(dir / ("again" + std::to_string(i) + ".json"), description.dump());
    }
    for (int i = 0; i < 60; ++i) {
        // Takes away plistlib's own files, so that the property lists left for the second run are
        // the ones Encode wrote.
        std::filesystem::remove(dir / (std::to_string(i) + ".plist"));
    }
    const int again = RunCommand(std::string(SystemPython()) + " " + Script() + " read " + dir.Path().string(), output);
    EXPECT_EQ(again, 0) << output;
}

}  // namespace
