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
//
// Removing is cheap (queues of thousands of entries are drained one key at a time): a removed
// entry of an indexed table is released and leaves the index at once, but its place in the entry
// list is only closed up at the next read by position (EntryAt, ValueAt, Entries, iteration,
// Find), or once removed places outnumber the entries. So such a read may move entries even
// though it is const (a table shared between threads must not have removals pending while they
// read it), and pointers from Get may move after a Remove, as they may after a Set.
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
    Hashtable(Hashtable&& other) noexcept;
    Hashtable& operator=(Hashtable&& other) noexcept;

    size_t Count() const { return entries_.size() - removedCount_; }
    bool Empty() const { return Count() == 0; }
    void Reserve(size_t count) {
        Settle();
        entries_.reserve(count);
    }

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

    bool Contains(std::string_view key) const { return Locate(key) != npos; }
    bool Contains(const char* key) const { return Locate(std::string_view(key)) != npos; }
    bool Contains(const std::string& key) const { return Locate(std::string_view(key)) != npos; }
    bool Contains(const Value& key) const { return Locate(key) != npos; }

    // Replaces the value of a present key in place, else appends the entry.
    void Set(std::string_view key, Value value);
    void Set(const char* key, Value value) { Set(std::string_view(key), std::move(value)); }
    void Set(std::string key, Value value);
    void Set(Value key, Value value);

    // Appends the entry only when the key is absent; false (and no change) when present.
    bool Add(Value key, Value value);

    // The value under the key, to be written in place: a present key's value, else a null value
    // appended under the key (where Set would put it). For decoders, which read each value
    // straight into its table.
    Value& ValueFor(Value key);

    // False when the key was absent.
    bool Remove(std::string_view key);
    bool Remove(const char* key) { return Remove(std::string_view(key)); }
    bool Remove(const std::string& key) { return Remove(std::string_view(key)); }
    bool Remove(const Value& key);
    void Clear();

    // Entries by position in insertion order.
    const Entry& EntryAt(size_t index) const {
        Settle();
        return entries_[index];
    }
    Value& ValueAt(size_t index) {
        Settle();
        return entries_[index].value;
    }
    const std::vector<Entry>& Entries() const {
        Settle();
        return entries_;
    }
    auto begin() const {
        Settle();
        return entries_.cbegin();
    }
    auto end() const {
        Settle();
        return entries_.cend();
    }

    // Same entries in the same order, compared deeply.
    bool operator==(const Hashtable& other) const;

    static constexpr size_t npos = static_cast<size_t>(-1);
    // Position of the key, or npos.
    size_t Find(std::string_view key) const;
    size_t Find(const Value& key) const;

private:
    // Where the key's entry is in entries_ (removed places included), or npos.
    size_t Locate(std::string_view key) const;
    size_t Locate(const Value& key) const;
    // The index slot that points at the entry with this string key, or npos.
    size_t SlotOf(std::string_view key) const;
    void Append(Value&& key, Value&& value);
    void RebuildIndex() const;
    void IndexInsert(size_t entryIndex, std::string_view key) const;
    void IndexErase(size_t slot);
    void MarkRemoved(size_t entryIndex);
    // Closes up the places of removed entries, so positions are insertion-order positions again.
    void Settle() const {
        if (removedCount_ != 0) {
            Compact();
        }
    }
    void Compact() const;

    // Entries in insertion order. While removedCount_ is not 0, some places hold removed entries
    // (null key and value, marked in removed_); Compact closes them up (trailing ones go at once).
    mutable std::vector<Entry> entries_;
    mutable std::vector<uint8_t> removed_;  // empty, or one mark per place in entries_
    mutable size_t removedCount_ = 0;
    // Open-addressed hash index of the string keys: 0 marks a free slot, else place + 1 (removed
    // places are never in it). Empty while the table is small enough for a linear scan; never
    // empty while places are marked removed.
    mutable std::vector<uint32_t> slots_;
    size_t nonStringKeys_ = 0;
};
