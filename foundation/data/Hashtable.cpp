#include "foundation/data/Hashtable.h"

#include <functional>

namespace {

// Below this many entries a linear scan beats hashing.
constexpr size_t kIndexThreshold = 8;

size_t HashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }

const std::string* StringKey(const Value& key) { return key.TryGet<std::string>(); }

}  // namespace

Hashtable::Hashtable(std::initializer_list<std::pair<Value, Value>> entries) {
    entries_.reserve(entries.size());
    for (const auto& [key, value] : entries) {
        Set(key, value);
    }
}

size_t Hashtable::Find(std::string_view key) const {
    if (slots_.empty()) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            const std::string* s = StringKey(entries_[i].key);
            if (s && *s == key) {
                return i;
            }
        }
        return npos;
    }
    const size_t mask = slots_.size() - 1;
    for (size_t slot = HashKey(key) & mask;; slot = (slot + 1) & mask) {
        const uint32_t mark = slots_[slot];
        if (mark == 0) {
            return npos;
        }
        const std::string* s = StringKey(entries_[mark - 1].key);
        if (*s == key) {
            return mark - 1;
        }
    }
}

size_t Hashtable::Find(const Value& key) const {
    if (const std::string* s = StringKey(key)) {
        return Find(std::string_view(*s));
    }
    if (nonStringKeys_ == 0) {
        return npos;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].key.IsString() && entries_[i].key == key) {
            return i;
        }
    }
    return npos;
}

const Value* Hashtable::Get(std::string_view key) const {
    const size_t i = Find(key);
    return i == npos ? nullptr : &entries_[i].value;
}

Value* Hashtable::Get(std::string_view key) {
    const size_t i = Find(key);
    return i == npos ? nullptr : &entries_[i].value;
}

const Value* Hashtable::Get(const Value& key) const {
    const size_t i = Find(key);
    return i == npos ? nullptr : &entries_[i].value;
}

Value* Hashtable::Get(const Value& key) {
    const size_t i = Find(key);
    return i == npos ? nullptr : &entries_[i].value;
}

void Hashtable::Set(std::string_view key, Value value) {
    const size_t i = Find(key);
    if (i != npos) {
        entries_[i].value = std::move(value);
        return;
    }
    Append(Value(std::string(key)), std::move(value));
}

void Hashtable::Set(std::string key, Value value) {
    const size_t i = Find(std::string_view(key));
    if (i != npos) {
        entries_[i].value = std::move(value);
        return;
    }
    Append(Value(std::move(key)), std::move(value));
}

void Hashtable::Set(Value key, Value value) {
    const size_t i = Find(key);
    if (i != npos) {
        entries_[i].value = std::move(value);
        return;
    }
    Append(std::move(key), std::move(value));
}

bool Hashtable::Add(Value key, Value value) {
    if (Find(key) != npos) {
        return false;
    }
    Append(std::move(key), std::move(value));
    return true;
}

void Hashtable::Append(Value key, Value value) {
    const bool isString = key.IsString();
    entries_.push_back(Entry{std::move(key), std::move(value)});
    if (!isString) {
        ++nonStringKeys_;
        return;
    }
    if (slots_.empty()) {
        if (entries_.size() > kIndexThreshold) {
            RebuildIndex();
        }
        return;
    }
    if ((entries_.size() - nonStringKeys_) * 2 > slots_.size()) {
        RebuildIndex();
        return;
    }
    IndexInsert(entries_.size() - 1, *StringKey(entries_.back().key));
}

void Hashtable::IndexInsert(size_t entryIndex, std::string_view key) {
    const size_t mask = slots_.size() - 1;
    size_t slot = HashKey(key) & mask;
    while (slots_[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    slots_[slot] = static_cast<uint32_t>(entryIndex + 1);
}

void Hashtable::RebuildIndex() {
    slots_.clear();
    const size_t stringKeys = entries_.size() - nonStringKeys_;
    if (entries_.size() <= kIndexThreshold) {
        return;
    }
    size_t size = 16;
    while (size < stringKeys * 2 + 2) {
        size *= 2;
    }
    slots_.assign(size, 0);
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (const std::string* s = StringKey(entries_[i].key)) {
            IndexInsert(i, *s);
        }
    }
}

bool Hashtable::Remove(std::string_view key) {
    const size_t i = Find(key);
    if (i == npos) {
        return false;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    RebuildIndex();
    return true;
}

bool Hashtable::Remove(const Value& key) {
    const size_t i = Find(key);
    if (i == npos) {
        return false;
    }
    if (!entries_[i].key.IsString()) {
        --nonStringKeys_;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    RebuildIndex();
    return true;
}

void Hashtable::Clear() {
    entries_.clear();
    slots_.clear();
    nonStringKeys_ = 0;
}

bool Hashtable::operator==(const Hashtable& other) const {
    if (entries_.size() != other.entries_.size()) {
        return false;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!(entries_[i].key == other.entries_[i].key) || !(entries_[i].value == other.entries_[i].value)) {
            return false;
        }
    }
    return true;
}
