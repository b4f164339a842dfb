#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "foundation/data/Value.h"

// The list of a data tree: values in order. Held through ListPtr, so holders share it.
class ArrayList {
public:
    ArrayList() = default;
    explicit ArrayList(std::vector<Value> items) : items_(std::move(items)) {}
    ArrayList(std::initializer_list<Value> items) : items_(items) {}

    size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    void Reserve(size_t count) { items_.reserve(count); }

    void Add(Value value) { items_.push_back(std::move(value)); }
    void Insert(size_t index, Value value);
    // Does nothing for an index past the end.
    void RemoveAt(size_t index);
    void Clear() { items_.clear(); }

    // Null for an index past the end.
    const Value* At(size_t index) const { return index < items_.size() ? &items_[index] : nullptr; }
    Value* At(size_t index) { return index < items_.size() ? &items_[index] : nullptr; }
    const Value& operator[](size_t index) const { return items_[index]; }
    Value& operator[](size_t index) { return items_[index]; }

    std::vector<Value>& Items() { return items_; }
    const std::vector<Value>& Items() const { return items_; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    bool operator==(const ArrayList& other) const { return items_ == other.items_; }

private:
    std::vector<Value> items_;
};
