/*
 * Reads and builds small tables through typed helpers and pins down what comes back for a
 * matching, convertible, missing, null or wrong-kind entry. The number getters convert between
 * int, float and double, while the plain templated getter takes a value only in its own kind.
 * Reads that are given a TableError record a refusal there, and the error keeps its first failure,
 * so a test that expects a clean error needs a fresh one. The builder tests use the same error to
 * catch duplicate keys.
 */
#include "foundation/data/HashtableExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace {

using HE = HashtableExtensions;

// One stored value and what both number getters make of it. No convertible row reads as 9, so a 9
// in the result can only be the default.
struct NumberCase {
    const char* name;
    Value stored;
    float asFloat;    // GetFloat with default 9
    int32_t asInt;    // GetInt with default 9
    // A wrong kind gives the default and sets the error; a null gives the default and leaves the
    // error clear.
    bool intFails;
};

// What a record written by hand (1 for 1.0, doubles from the catalogue) reads as.
const NumberCase kNumberCases[] = {
    {"int", Value(3), 3.0f, 3, false},
    {"float", Value(2.9f), 2.9f, 2, false},
    {"negative float", Value(-2.9f), -2.9f, -2, false},
    {"double", Value(2.5), 2.5f, 2, false},
    {"text of a number", Value("2.5"), 9.0f, 9, true},
    {"bool", Value(true), 9.0f, 9, true},
    {"long", Value(int64_t{5}), 9.0f, 9, true},
    {"null", Value(), 9.0f, 9, false},
};

TEST(HashtableExtensions, NumericGettersConvertOnlyTheNumberKinds) {
    engine::LogCapture quiet;
    for (const auto& c : kNumberCases) {
        SCOPED_TRACE(c.name);
        Hashtable data{{"v", c.stored}};
        EXPECT_EQ(HE::GetFloat(data, "v", 9.0f), c.asFloat);
        // Declared inside the loop because an error stays set: shared between rows, it would still
        // be set from the int64 row when the null row is checked.
        TableError error;
        EXPECT_EQ(HE::GetInt(data, "v", 9, error), c.asInt);
        EXPECT_EQ(static_cast<bool>(error), c.intFails);
        EXPECT_EQ(HE::GetInt(data, "missing", 9, error), 9);
    }
}

// A double 2.0 read with Get<int32_t> gives the default 7, while GetInt on the same entry gives 2.
TEST(HashtableExtensions, DefaultedGetDoesNotConvertNumbers) {
    Hashtable data{{"d", 2.0}, {"f", 2.0f}, {"i", 2}};
    EXPECT_EQ(HE::Get<int32_t>(data, "d", 7), 7);
    EXPECT_EQ(HE::GetInt(data, "d", 7), 2);
    EXPECT_EQ(HE::Get<float>(data, "i", 7.0f), 7.0f);
    EXPECT_EQ(HE::Get<float>(data, "d", 7.0f), 7.0f);
    EXPECT_EQ(HE::Get<float>(data, "f", 7.0f), 2.0f);
    EXPECT_EQ(HE::Get<TablePtr>(data, "i", nullptr), nullptr);
    EXPECT_EQ(HE::GetString(data, "i", "none"), "none");
}

// A missing key and a null entry both give the type's zero value with no error. Another kind gives
// the zero value too, but sets the error, which is the only way to tell them apart.
TEST(HashtableExtensions, GetWithoutDefaultGivesZeroWhenMissingAndFailsOnOtherKinds) {
    Hashtable data{{"one", 1}, {"name", "x"}, {"nothing", Value()}};
    TableError error;
    EXPECT_FALSE(HE::Get<bool>(data, "missing", error));
    EXPECT_EQ(HE::Get<std::string>(data, "nothing", error), "");
    EXPECT_EQ(HE::Get<DataVector3>(data, "missing", error), DataVector3{});
    EXPECT_FALSE(error);
    EXPECT_EQ(HE::Get<std::string>(data, "name", error), "x");

    // An int 1 does not count as true.
    EXPECT_FALSE(HE::Get<bool>(data, "one", error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error.Message(), "Invalid kind for key \"one\": expected bool, found int");
    // Only the first failure is kept, so one error object serves a whole record.
    HE::Get<TablePtr>(data, "name", error);
    EXPECT_EQ(error.key, "one");

    // The capture must exist before the read, because the overload without an error object reports
    // the mismatch to the log.
    engine::LogCapture capture;
    HE::Get<int32_t>(data, "name");
    EXPECT_TRUE(capture.Contains("Invalid kind for key \"name\": expected int, found string"));
}

// Fractions are cut toward zero, NaN gives 0, and values out of range stop at the nearest limit,
// where a plain cast would be undefined. So 3e9 becomes INT32_MAX as an int but stays 3000000000
// as a long.
TEST(HashtableExtensions, FloatToIntegerIsDefinedForEveryFloat) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double stored;
        int32_t asInt;
        int64_t asLong;
    } cases[] = {
        {std::nan(""), 0, 0},
        {inf, INT32_MAX, INT64_MAX},
        {-inf, INT32_MIN, INT64_MIN},
        {3e9, INT32_MAX, 3000000000},
        {-3e9, INT32_MIN, -3000000000},
        {1e300, INT32_MAX, INT64_MAX},
        {-1e300, INT32_MIN, INT64_MIN},
        {-0.5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Hashtable data{{"d", c.stored}};
        // The default 1 differs from every expected value, so the 0 for NaN is a conversion result
        // and not the default.
        EXPECT_EQ(HE::GetInt(data, "d", 1), c.asInt);
        EXPECT_EQ(HE::GetLong(data, "d", 1), c.asLong);
    }
    Hashtable ints{{"i", -5}, {"l", int64_t{1} << 40}};
    EXPECT_EQ(HE::GetLong(ints, "i", 0), -5);
    EXPECT_EQ(HE::GetLong(ints, "l", 0), int64_t{1} << 40);
    EXPECT_EQ(HE::GetFloat(Hashtable{{"d", 1e300}}, "d", 0), std::numeric_limits<float>::infinity());
    EXPECT_EQ(HE::GetFloat(Hashtable{{"d", -1e300}}, "d", 0), -std::numeric_limits<float>::infinity());
}

// The last argument is an opacity scaled to 0..255 and cut: 0.5 * 255 = 127.5 gives 127. It
// replaces the stored alpha 200, and also the fallback's alpha 4.
TEST(HashtableExtensions, GetColor32ReplacesOnlyTheAlpha) {
    Hashtable data{{"c", DataColor32{10, 20, 30, 200}}, {"s", "red"}};
    const DataColor32 fallback{1, 2, 3, 4};
    EXPECT_EQ(HE::GetColor32(data, "c", fallback, 1.0f), (DataColor32{10, 20, 30, 255}));
    EXPECT_EQ(HE::GetColor32(data, "c", fallback, 0.5f), (DataColor32{10, 20, 30, 127}));
    EXPECT_EQ(HE::GetColor32(data, "c", fallback, 0.0f), (DataColor32{10, 20, 30, 0}));
    EXPECT_EQ(HE::GetColor32(data, "missing", fallback, 1.0f), (DataColor32{1, 2, 3, 255}));
    EXPECT_EQ(HE::GetColor32(data, "s", fallback, 0.5f), (DataColor32{1, 2, 3, 127}));
    EXPECT_EQ(HE::GetColor32(data, "c", fallback, std::nanf("")).a, 0);
}

TEST(HashtableExtensions, BuildersChainRefuseDuplicatesAndIgnoreALoneKey) {
    Hashtable t;
    TableError error;
    // AddValue returns the table it was given, so the inner call adds "a" before the outer one
    // adds "b".
    HE::AddValue(HE::AddValue(t, "a", 1, error), "b", 2, error);
    EXPECT_FALSE(error);
    HE::AddValue(t, "a", 5, error);
    EXPECT_EQ(error.reason, TableError::Reason::DuplicateKey);
    EXPECT_EQ(t.Get("a")->AsInt(), 1);

    Hashtable u;
    // Items are taken in pairs of key and value, so the trailing "b" has no value and adds no
    // entry.
    HE::AddValues(u, {"a", 1, "b"});
    ASSERT_EQ(u.Count(), 1u);
    EXPECT_EQ(u.EntryAt(0).key.AsString(), "a");
}

// The int key 1 and the string key "1" have the same text. The entry that comes first in the table
// keeps its place, and the later one is dropped and reported.
TEST(HashtableExtensions, ToDictionaryKeysByTextAndRefusesCollisions) {
    Hashtable t{{Value(1), "int one"}, {"x", 2}, {"1", "text one"}};
    TableError error;
    Hashtable d = HE::ToDictionary(t, error);
    EXPECT_EQ(error.reason, TableError::Reason::DuplicateKey);
    ASSERT_EQ(d.Count(), 2u);
    EXPECT_EQ(d.Get("1")->AsString(), "int one");
    EXPECT_EQ(d.Get("x")->AsInt(), 2);
}

}  // namespace
