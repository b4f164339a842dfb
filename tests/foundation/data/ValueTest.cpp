/*
 * Pins down the rules of Value, Hashtable and DateTime that codecs and their tests build on: reads
 * of the exact kind, containers shared between copies, equality that looks at kinds, order and
 * bits, and tables that keep insertion order.
 */
#include "foundation/data/Value.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Value, EachKindReportsItselfAndReadsBack) {
    EXPECT_TRUE(Value().IsNull());
    EXPECT_TRUE(Value(nullptr).IsNull());
    EXPECT_TRUE(Value(TablePtr()).IsNull());  // a null container pointer is a null value
    EXPECT_EQ(Value(true).GetKind(), Value::Kind::Bool);
    EXPECT_EQ(Value(7).GetKind(), Value::Kind::Int);
    EXPECT_EQ(Value(int64_t{7}).GetKind(), Value::Kind::Long);
    EXPECT_EQ(Value(1.5f).GetKind(), Value::Kind::Float);
    EXPECT_EQ(Value(1.5).GetKind(), Value::Kind::Double);
    EXPECT_EQ(Value("x").GetKind(), Value::Kind::String);
    EXPECT_EQ(Value(DataVector3{1, 2, 3}).AsVector3(), (DataVector3{1, 2, 3}));
    EXPECT_EQ(Value(DataColor32{1, 2, 3, 4}).AsColor32(), (DataColor32{1, 2, 3, 4}));
    EXPECT_EQ(Value("héllo").AsString(), "héllo");
    // Exact-kind reads never convert numbers.
    EXPECT_EQ(Value(2.5).AsInt(), 0);
    // A read of another kind gives that kind's zero, empty string or null pointer, so callers must
    // check the kind to tell this from a stored zero.
    EXPECT_EQ(Value(2).AsFloat(), 0.0f);
    EXPECT_EQ(Value(2).AsString(), "");
    EXPECT_EQ(Value(2).AsTable(), nullptr);
}

TEST(Value, ContainersAreSharedBetweenHolders) {
    Value state = Value::NewTable();
    // Copying a Value copies the pointer to its table, so a change through one holder shows in the
    // other.
    Value hostCopy = state;
    state.AsTable()->Set("current-page-index", 3);
    ASSERT_NE(hostCopy.AsTable()->Get("current-page-index"), nullptr);
    EXPECT_EQ(hostCopy.AsTable()->Get("current-page-index")->AsInt(), 3);
    EXPECT_TRUE(state.SameAs(hostCopy));

    auto mesh = std::make_shared<FloatArray>(FloatArray{1, 2});
    Value a(mesh);
    Value b = a;
    // Typed arrays are shared in the same way: b sees the third element.
    a.AsFloats()->push_back(3);
    EXPECT_EQ(b.AsFloats()->size(), 3u);
}

TEST(Value, EqualityIsDeepAndBitExactForFloats) {
    auto t1 = std::make_shared<Hashtable>(Hashtable{{"a", 1}, {"b", Value::NewList()}});
    auto t2 = std::make_shared<Hashtable>(Hashtable{{"a", 1}, {"b", Value::NewList()}});
    EXPECT_EQ(Value(t1), Value(t2));
    // SameAs asks whether both hold the same container, while == compares contents.
    EXPECT_FALSE(Value(t1).SameAs(Value(t2)));
    EXPECT_NE(Value(1), Value(1.0f));  // kinds differ
    // Under ordinary float comparison NaN differs from itself and 0.0 equals -0.0; comparing bits
    // reverses both, so a round trip can be checked exactly.
    EXPECT_EQ(Value(std::nanf("")), Value(std::nanf("")));
    EXPECT_NE(Value(0.0), Value(-0.0));
    auto reordered = std::make_shared<Hashtable>(Hashtable{{"b", Value::NewList()}, {"a", 1}});
    // The same entries in another order make a different table.
    EXPECT_NE(Value(t1), Value(reordered));
}

class HashtableOrder : public ::testing::TestWithParam<int> {};

// Small tables scan, larger ones use the hash index; both must behave the same.
TEST_P(HashtableOrder, KeepsInsertionOrderAndFirstPositionOnRepeatedKey) {
    const int count = GetParam();
    Hashtable t;
    for (int i = 0; i < count; ++i) {
        t.Set("k" + std::to_string(i), i);
    }
    t.Set("k0", -1);  // replaced in place
    t.Set(Value(5), "five");
    // Setting k0 again adds nothing, and the integer key 5 adds one entry: for 3 string keys the
    // count is 4.
    ASSERT_EQ(t.Count(), static_cast<size_t>(count) + 1);
    EXPECT_EQ(t.EntryAt(0).key.AsString(), "k0");
    EXPECT_EQ(t.EntryAt(0).value.AsInt(), -1);
    for (int i = 1; i < count; ++i) {
        ASSERT_NE(t.Get("k" + std::to_string(i)), nullptr) << i;
        EXPECT_EQ(t.Get("k" + std::to_string(i))->AsInt(), i);
        EXPECT_EQ(t.EntryAt(i).key.AsString(), "k" + std::to_string(i));
    }
    EXPECT_EQ(t.Get(Value(5))->AsString(), "five");
    EXPECT_EQ(t.Get("5"), nullptr);  // an int key is not its text
    // Unlike Set, Add leaves an existing entry alone and returns false.
    EXPECT_FALSE(t.Add("k1", 100));
    EXPECT_EQ(t.Get("k1")->AsInt(), 1);

    EXPECT_TRUE(t.Remove("k1"));
    EXPECT_FALSE(t.Contains("k1"));
    EXPECT_FALSE(t.Remove("k1"));
    EXPECT_TRUE(t.Contains("k2"));
    // Removal closes the gap and keeps the order, so k2 moves from position 1 + 1 to 1, and
    // lookups must still find the entries that moved.
    EXPECT_EQ(t.EntryAt(1).key.AsString(), "k2");
    EXPECT_TRUE(t.Remove(Value(5)));
    EXPECT_EQ(t.Get(Value(5)), nullptr);
}

// The sizes lie on both sides of the switch from scanning to the index. The smallest may not go
// below 3, because the test uses k2.
INSTANTIATE_TEST_SUITE_P(SmallAndIndexed, HashtableOrder, ::testing::Values(3, 9, 200));

TEST(DateTime, StoresTheInstantWhateverTheKind) {
    const DateTime utc = DateTime::FromUtc(1980, 1, 1, 0, 0, 1);
    EXPECT_EQ(utc.UnixSecondsFloor(), 315532801);
    // ToLocal changes the kind and leaves the stored instant as it was.
    EXPECT_EQ(utc.ToLocal().UnixMicroseconds(), utc.UnixMicroseconds());
    EXPECT_EQ(utc.ToString(), "1980-01-01 00:00:01Z");
    // One microsecond before 1970 belongs to second -1; plain integer division would give 0.
    EXPECT_EQ(DateTime(-1, DateTime::Kind::Utc).UnixSecondsFloor(), -1);
}

}  // namespace
