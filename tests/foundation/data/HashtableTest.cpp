#include "foundation/data/Hashtable.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/foundation/data/ValuePrinter.h"

namespace {

// The simplest table that keeps insertion order: a list of pairs searched front to back.
class ModelTable {
public:
    std::optional<size_t> Position(const Value& key) const {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].first == key) return i;
        }
        return std::nullopt;
    }
    void Set(const Value& key, const Value& value) {
        if (const auto i = Position(key)) {
            entries[*i].second = value;
        } else {
            entries.emplace_back(key, value);
        }
    }
    bool Add(const Value& key, const Value& value) {
        if (Position(key)) return false;
        entries.emplace_back(key, value);
        return true;
    }
    bool Remove(const Value& key) {
        const auto i = Position(key);
        if (!i) return false;
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(*i));
        return true;
    }

    std::vector<std::pair<Value, Value>> entries;
};

struct ChurnCase {
    const char* name;
    int operations;
    int stringKeys;   // size of the pool of string keys
    int otherKeys;    // non-string keys (ints, and null) in the pool
    int setWeight;
    int addWeight;
    int removeWeight;
    int oldestRemoveWeight;  // removal of the first entry, as a queue is drained
    int positionalEvery;     // a read by position (which closes up removed places) every this many steps
};

// Removal must never change the order of the rest, what a key finds, or where a key that comes
// back goes (to the end). Lookups run after every step, while removed places are still open;
// reads by position now and then, which close them up.
const ChurnCase kChurn[] = {
    {"queue filled and drained", 6000, 1000, 0, 6, 0, 0, 5, 397},
    {"random churn over many keys", 6000, 300, 0, 5, 1, 4, 0, 50},
    {"small tables around the index threshold", 3000, 12, 0, 5, 1, 4, 1, 7},
    {"non-string and null keys among strings", 4000, 150, 20, 5, 1, 4, 1, 100},
    {"removals outrun insertions", 4000, 600, 5, 2, 0, 5, 2, 300},
    {"no reads by position at all", 6000, 400, 3, 5, 0, 4, 2, 0},
};

Value KeyFor(int k, int stringKeys) {
    if (k < stringKeys) return Value("event-" + std::to_string(k * 7919 % 100003));
    const int other = k - stringKeys;
    if (other == 0) return Value();  // a null key
    return Value(int32_t{other});
}

void ExpectSameOrder(const Hashtable& table, const ModelTable& model, const std::string& where) {
    ASSERT_EQ(table.Count(), model.entries.size()) << where;
    size_t i = 0;
    for (const Hashtable::Entry& e : table) {
        ASSERT_LT(i, model.entries.size()) << where;
        ASSERT_EQ(e.key, model.entries[i].first) << where << ", position " << i;
        ASSERT_EQ(e.value, model.entries[i].second) << where << ", position " << i;
        ++i;
    }
    ASSERT_EQ(i, model.entries.size()) << where;
    for (size_t k = 0; k < model.entries.size(); ++k) {
        ASSERT_EQ(table.EntryAt(k).key, model.entries[k].first) << where << ", EntryAt " << k;
        ASSERT_EQ(table.Find(model.entries[k].first), k) << where << ", Find of position " << k;
    }
}

TEST(Hashtable, ManyRemovesAndInsertsKeepOrderAndLookupsOfASimpleList) {
    for (const ChurnCase& c : kChurn) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(77);
        const int pool = c.stringKeys + c.otherKeys;
        std::uniform_int_distribution<int> pickKey(0, pool - 1);
        std::discrete_distribution<int> pickOp({double(c.setWeight), double(c.addWeight), double(c.removeWeight),
                                                double(c.oldestRemoveWeight)});
        Hashtable table;
        ModelTable model;
        for (int step = 0; step < c.operations; ++step) {
            const std::string where = "step " + std::to_string(step);
            const Value key = KeyFor(pickKey(rng), c.stringKeys);
            const Value value(int32_t{step});
            switch (pickOp(rng)) {
                case 0:
                    table.Set(key, value);
                    model.Set(key, value);
                    break;
                case 1:
                    ASSERT_EQ(table.Add(key, value), model.Add(key, value)) << where;
                    break;
                case 2: {
                    // Both overloads: by text and by value.
                    const bool removed = key.IsString() && step % 2 ? table.Remove(key.AsString()) : table.Remove(key);
                    ASSERT_EQ(removed, model.Remove(key)) << where;
                    break;
                }
                case 3:
                    if (!model.entries.empty()) {
                        const Value oldest = model.entries.front().first;
                        ASSERT_TRUE(table.Remove(oldest)) << where;
                        model.Remove(oldest);
                    }
                    break;
            }
            ASSERT_EQ(table.Count(), model.entries.size()) << where;
            // Lookups of a few keys, present or not, with removed places still open.
            for (int probe = 0; probe < 3; ++probe) {
                const Value k = KeyFor(pickKey(rng), c.stringKeys);
                const auto at = model.Position(k);
                const Value* got = table.Get(k);
                ASSERT_EQ(got != nullptr, at.has_value()) << where << ", key " << k.ToText();
                ASSERT_EQ(table.Contains(k), at.has_value()) << where;
                if (at) {
                    ASSERT_EQ(*got, model.entries[*at].second) << where << ", key " << k.ToText();
                }
                if (k.IsString()) {
                    ASSERT_EQ(table.Contains(k.AsString()), at.has_value()) << where;
                }
            }
            if (c.positionalEvery > 0 && step % c.positionalEvery == 0) {
                ExpectSameOrder(table, model, where);
            }
            if (step % 1500 == 749) {
                // Copies and moves carry the open places along correctly.
                Hashtable copy(table);
                ASSERT_TRUE(copy == table) << where;
                Hashtable moved(std::move(copy));
                ASSERT_EQ(copy.Count(), 0u) << where;
                ASSERT_EQ(copy.Get(key), nullptr) << where;
                table = std::move(moved);
            }
        }
        ExpectSameOrder(table, model, "end");
        // Every key removed one by one, oldest first, leaves an empty table that works as new.
        while (!model.entries.empty()) {
            const Value oldest = model.entries.front().first;
            ASSERT_TRUE(table.Remove(oldest));
            model.Remove(oldest);
            ASSERT_EQ(table.Get(oldest), nullptr);
        }
        EXPECT_TRUE(table.Empty());
        EXPECT_EQ(table.begin(), table.end());
        table.Set("again", 1);
        table.Set(KeyFor(0, c.stringKeys), 2);
        ASSERT_EQ(table.Count(), 2u);
        EXPECT_EQ(table.EntryAt(0).key.AsString(), "again");
    }
}

// Removing from a table held by a shared pointer lets the removed value go at once, as before:
// other holders see it released (a shared array's use count drops).
TEST(Hashtable, RemovedValuesAreReleasedAtOnce) {
    Hashtable table;
    for (int i = 0; i < 50; ++i) table.Set("k" + std::to_string(i), i);
    auto mesh = std::make_shared<FloatArray>(FloatArray{1, 2, 3});
    table.Set("mesh", Value(mesh));
    ASSERT_EQ(mesh.use_count(), 2);
    ASSERT_TRUE(table.Remove("mesh"));
    EXPECT_EQ(mesh.use_count(), 1);
    // A key that views the entry's own key can remove it.
    ASSERT_TRUE(table.Remove(table.EntryAt(10).key));
    EXPECT_FALSE(table.Contains("k10"));
    EXPECT_EQ(table.EntryAt(10).key.AsString(), "k11");
}

// The in-place writer gives a present key's value or a null value appended where Set would put it.
TEST(Hashtable, ValueForFindsOrAppendsInPlace) {
    for (int count : {3, 30}) {
        Hashtable table;
        for (int i = 0; i < count; ++i) table.Set("k" + std::to_string(i), i);
        table.ValueFor("k1") = Value("one");
        Value& added = table.ValueFor("new");
        EXPECT_TRUE(added.IsNull());
        added = 5;
        table.ValueFor(Value(9)) = "nine";
        ASSERT_EQ(table.Count(), static_cast<size_t>(count) + 2);
        EXPECT_EQ(table.EntryAt(1).value, Value("one"));
        EXPECT_EQ(table.EntryAt(static_cast<size_t>(count)).key, Value("new"));
        EXPECT_EQ(*table.Get("new"), Value(5));
        EXPECT_EQ(*table.Get(Value(9)), Value("nine"));
    }
}

}  // namespace
