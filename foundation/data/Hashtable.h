#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/data/Value.h"

// The table of a data tree. Entries keep insertion order: decode order decides component order,
// locale choice and every "first" elsewhere. Keys are values, in practice strings; string keys are
// found through a hash index once a table grows past a few entries. Setting a key that is present
// replaces its value in place (the entry keeps its first position). Held through TablePtr, so
// holders share it.
class Hashtable {
public:
    struct Entry {
        Value key;
        Value value;
    };

    Hashtable() = default;
    Hashtable(std::initializer_list<std::pair<Value, Value>> entries);
    Hashtable(const Hashtable&) = default;
    Hashtable& operator=(const Hashtable&) = default;
    Hashtable(Hashtable&&) noexcept = default;
    Hashtable& operator=(Hashtable&&) noexcept = default;

    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    void Reserve(size_t count) { entries_.reserve(count); }

    // The stored value, or null when the key is absent. A stored null is returned as a pointer to
    // a null value; the typed getters treat both as missing.
    const Value* Get(std::string_view key) const;
    Value* Get(std::string_view key);
    const Value* Get(const char* key) const { return Get(std::string_view(key)); }
    Value* Get(const char* key) { return Get(std::string_view(key)); }
    const Value* Get(const std::string& key) const { return Get(std::string_view(key)); }
    Value* Get(const std::string& key) { return Get(std::string_view(key)); }
    const Value* Get(const Value& key) const;
    Value* Get(const Value& key);

    bool Contains(std::string_view key) const { return Find(key) != npos; }
    bool Contains(const char* key) const { return Find(std::string_view(key)) != npos; }
    bool Contains(const std::string& key) const { return Find(std::string_view(key)) != npos; }
    bool Contains(const Value& key) const { return Find(key) != npos; }

    // Replaces the value of a present key in place, else appends the entry.
    void Set(std::string_view key, Value value);
    void Set(const char* key, Value value) { Set(std::string_view(key), std::move(value)); }
    void Set(std::string key, Value value);
    void Set(Value key, Value value);

    // Appends the entry only when the key is absent; false (and no change) when present.
    bool Add(Value key, Value value);

    // False when the key was absent.
    bool Remove(std::string_view key);
    bool Remove(const char* key) { return Remove(std::string_view(key)); }
    bool Remove(const std::string& key) { return Remove(std::string_view(key)); }
    bool Remove(const Value& key);
    void Clear();

    // Entries by position in insertion order.
    const Entry& EntryAt(size_t index) const { return entries_[index]; }
    Value& ValueAt(size_t index) { return entries_[index].value; }
    const std::vector<Entry>& Entries() const { return entries_; }
    auto begin() const { return entries_.cbegin(); }
    auto end() const { return entries_.cend(); }

    // Same entries in the same order, compared deeply.
    bool operator==(const Hashtable& other) const;

    static constexpr size_t npos = static_cast<size_t>(-1);
    // Position of the key, or npos.
    size_t Find(std::string_view key) const;
    size_t Find(const Value& key) const;

private:
    void Append(Value key, Value value);
    void RebuildIndex();
    void IndexInsert(size_t entryIndex, std::string_view key);

    std::vector<Entry> entries_;
    // Open-addressed hash index of the string keys: 0 marks a free slot, else entry index + 1.
    // Empty while the table is small enough for a linear scan.
    std::vector<uint32_t> slots_;
    size_t nonStringKeys_ = 0;
};
