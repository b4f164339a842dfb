/*
 * Keeps key/value entries in insertion order in one vector and finds string keys either by
 * scanning it or, once the table has grown, through an open-addressed index in slots_. A slot
 * holds an entry's place plus one, and zero means empty; other kinds of key never enter the index
 * and are found by scanning. While an index exists, a removal only marks its place in removed_, so
 * the places stored in the slots stay right, and Compact later closes the gaps and renumbers them.
 * Without an index there are no marked places, and removal erases directly.
 */
#include "foundation/data/Hashtable.h"

#include <functional>

namespace {

// Below this many entries a linear scan beats hashing.
constexpr size_t kIndexThreshold = 8;

// Removed places are closed up by Remove itself once they outnumber the entries left (and are at
// least this many): a table drained one key at a time then moves each entry a bounded number of
// times in all, and its list never grows past twice its entries.
constexpr size_t kCompactAtLeast = 16;

size_t HashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }

// Gives null for every non-string key, including the null key left in a removed place, so string
// scans and index rebuilds pass over both.
const std::string* StringKey(const Value& key) { return key.TryGet<std::string>(); }

}  // namespace

// Going through Set means a repeated key keeps its first position but ends with its last value.
Hashtable::Hashtable(std::initializer_list<std::pair<Value, Value>> entries) {
    entries_.reserve(entries.size());
    for (const auto& [key, value] : entries) {
        Set(key, value);
    }
}

Hashtable::Hashtable(Hashtable&& other) noexcept
    : entries_(std::move(other.entries_)),
      removed_(std::move(other.removed_)),
      removedCount_(other.removedCount_),
      slots_(std::move(other.slots_)),
      nonStringKeys_(other.nonStringKeys_) {
    // Moving the vectors leaves the plain counters behind; clearing resets them, so the emptied
    // table does not still count non-string keys it no longer holds.
    other.Clear();
}

Hashtable& Hashtable::operator=(Hashtable&& other) noexcept {
    if (this != &other) {
        entries_ = std::move(other.entries_);
        removed_ = std::move(other.removed_);
        removedCount_ = other.removedCount_;
        slots_ = std::move(other.slots_);
        nonStringKeys_ = other.nonStringKeys_;
        other.Clear();
    }
    return *this;
}

// Needs a non-empty index whose size is a power of two, since the mask replaces a modulo. The loop
// ends because Append and RebuildIndex keep at least half the slots empty.
size_t Hashtable::SlotOf(std::string_view key) const {
    const size_t mask = slots_.size() - 1;
    for (size_t slot = HashKey(key) & mask;; slot = (slot + 1) & mask) {
        const uint32_t mark = slots_[slot];
        if (mark == 0) {
            return npos;
        }
        if (*StringKey(entries_[mark - 1].key) == key) {
            return slot;
        }
    }
}

size_t Hashtable::Locate(std::string_view key) const {
    if (slots_.empty()) {
        // No index, so no removed places either.
        for (size_t i = 0; i < entries_.size(); ++i) {
            const std::string* s = StringKey(entries_[i].key);
            if (s && *s == key) {
                return i;
            }
        }
        return npos;
    }
    const size_t slot = SlotOf(key);
    return slot == npos ? npos : slots_[slot] - 1;
}

size_t Hashtable::Locate(const Value& key) const {
    if (const std::string* s = StringKey(key)) {
        return Locate(std::string_view(*s));
    }
    // Skips the linear scan for the common table that has only string keys.
    if (nonStringKeys_ == 0) {
        return npos;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        // A removed place holds a null key, which must not match a null being looked for.
        if (!removed_.empty() && removed_[i]) {
            continue;
        }
        if (!entries_[i].key.IsString() && entries_[i].key == key) {
            return i;
        }
    }
    return npos;
}

size_t Hashtable::Find(std::string_view key) const {
    Settle();
    return Locate(key);
}

size_t Hashtable::Find(const Value& key) const {
    Settle();
    return Locate(key);
}

const Value* Hashtable::Get(std::string_view key) const {
    const size_t i = Locate(key);
    return i == npos ? nullptr : &entries_[i].value;
}

Value* Hashtable::Get(std::string_view key) {
    const size_t i = Locate(key);
    return i == npos ? nullptr : &entries_[i].value;
}

const Value* Hashtable::Get(const Value& key) const {
    const size_t i = Locate(key);
    return i == npos ? nullptr : &entries_[i].value;
}

Value* Hashtable::Get(const Value& key) {
    const size_t i = Locate(key);
    return i == npos ? nullptr : &entries_[i].value;
}

// An existing key keeps its place and only its value changes; a new one goes to the end.
void Hashtable::Set(std::string_view key, Value value) {
    const size_t i = Locate(key);
    if (i != npos) {
        entries_[i].value = std::move(value);
        return;
    }
    Append(Value(std::string(key)), std::move(value));
}

void Hashtable::Set(std::string key, Value value) {
    const size_t i = Locate(std::string_view(key));
    if (i != npos) {
        entries_[i].value = std::move(value);
        return;
    }
    Append(Value(std::move(key)), std::move(value));
}

void Hashtable::Set(Value key, Value value) {
    const size_t i = Locate(key);
    if (i != npos) {
        entries_[i].value = std::move(value);
        return;
    }
    Append(std::move(key), std::move(value));
}

bool Hashtable::Add(Value key, Value value) {
    if (Locate(key) != npos) {
        return false;
    }
    Append(std::move(key), std::move(value));
    return true;
}

Value& Hashtable::ValueFor(Value key) {
    const size_t i = Locate(key);
    if (i != npos) {
        return entries_[i].value;
    }
    Append(std::move(key), Value());
    // Append puts the new entry last and rebuilding the index moves no entries, so back() is the
    // one just added. The reference lasts only until entries are next added, erased or compacted.
    return entries_.back().value;
}

// Does not look for duplicates: callers must have found the key absent through Locate first.
void Hashtable::Append(Value&& key, Value&& value) {
    const bool isString = key.IsString();
    entries_.push_back(Entry{std::move(key), std::move(value)});
    // An empty removed_ means nothing is marked; otherwise it must stay as long as entries_.
    if (!removed_.empty()) {
        removed_.push_back(0);
    }
    if (!isString) {
        ++nonStringKeys_;
        return;
    }
    if (slots_.empty()) {
        // The test counts all entries, but only a string key reaches it, so the index appears with
        // the first string key added when the table holds more than eight entries.
        if (entries_.size() > kIndexThreshold) {
            RebuildIndex();
        }
        return;
    }
    // Keeps the index at most half full: 32 slots take 16 string keys, and the 17th makes 34 > 32
    // and rebuilds to 64. The rebuild already covers the new entry, hence the return.
    if ((Count() - nonStringKeys_) * 2 > slots_.size()) {
        RebuildIndex();
        return;
    }
    IndexInsert(entries_.size() - 1, *StringKey(entries_.back().key));
}

void Hashtable::IndexInsert(size_t entryIndex, std::string_view key) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = HashKey(key) & mask;
    while (slots_[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    slots_[slot] = static_cast<uint32_t>(entryIndex + 1);
}

// Reads the keys of later chain members to find their home slots, so it must run before any of
// those entries is changed.
void Hashtable::IndexErase(size_t hole) {
    // Linear probing without tombstones: later members of the probe chain move back into the hole
    // unless their home slot lies cyclically after the hole and at or before where they are.
    const size_t mask = slots_.size() - 1;
    for (size_t next = (hole + 1) & mask; slots_[next] != 0; next = (next + 1) & mask) {
        const size_t home = HashKey(*StringKey(entries_[slots_[next] - 1].key)) & mask;
        // With 16 slots and a hole at 14, a member at slot 1 whose home is 15 stays, since its
        // probe never crosses the hole. One whose home is 14 moves into the hole, and slot 1
        // becomes the new hole.
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!stays) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = 0;
}

void Hashtable::RebuildIndex() const {
    slots_.clear();
    // A small table drops its index only when no place is marked, because the paths without an
    // index erase entries without updating removed_.
    if (entries_.size() <= kIndexThreshold && removedCount_ == 0) {
        return;
    }
    const size_t stringKeys = Count() - nonStringKeys_;
    size_t size = 16;
    // Doubling from 16 keeps the power of two and leaves spare room: nine string keys need 20, so
    // they get 32 slots.
    while (size < stringKeys * 2 + 2) {
        size *= 2;
    }
    slots_.assign(size, 0);
    for (size_t i = 0; i < entries_.size(); ++i) {
        // Removed places hold null keys, so they stay out of the index.
        if (const std::string* s = StringKey(entries_[i].key)) {
            IndexInsert(i, *s);
        }
    }
}

// A string key must already be out of the index, since its text is wiped here and a slot pointing
// at it could no longer be compared.
void Hashtable::MarkRemoved(size_t entryIndex) {
    if (removed_.empty()) {
        removed_.assign(entries_.size(), 0);
    }
    removed_[entryIndex] = 1;
    ++removedCount_;
    // The entry's key and value go now, as they would with the place.
    entries_[entryIndex].key = Value();
    entries_[entryIndex].value = Value();
    // Trailing marked places are dropped at once, so the last entry is always a live one and
    // removing from the end leaves no gaps.
    while (!entries_.empty() && removed_.back()) {
        entries_.pop_back();
        removed_.pop_back();
        --removedCount_;
    }
    if (removedCount_ == 0) {
        removed_.clear();
    } else if (removedCount_ >= kCompactAtLeast && removedCount_ > Count()) {
        // Draining 40 entries from the front compacts at the 21st removal, when 21 marked places
        // outnumber the 19 left.
        Compact();
    }
}

// Slides live entries down in their existing order. Place numbers obtained earlier are stale
// afterwards.
void Hashtable::Compact() const {
    std::vector<uint32_t> newPlace(entries_.size());
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (removed_[i]) {
            continue;
        }
        if (kept != i) {
            entries_[kept] = std::move(entries_[i]);
        }
        newPlace[i] = static_cast<uint32_t>(kept++);
    }
    // What lies past the kept entries has been moved from or was marked, so the tail can go.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
    removed_.clear();
    removedCount_ = 0;
    if (slots_.size() > 16 && (kept - nonStringKeys_) * 8 < slots_.size()) {
        // Mostly empty after many removals: a smaller index (or none) serves better.
        RebuildIndex();
        return;
    }
    // A slot's position depends only on the key's hash, so the marks are renumbered where they
    // stand, without rehashing.
    for (uint32_t& mark : slots_) {
        if (mark != 0) {
            mark = newPlace[mark - 1] + 1;
        }
    }
}

bool Hashtable::Remove(std::string_view key) {
    if (slots_.empty()) {
        const size_t i = Locate(key);
        if (i == npos) {
            return false;
        }
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    const size_t slot = SlotOf(key);
    if (slot == npos) {
        return false;
    }
    // Read before IndexErase, which may overwrite this slot with a later member of the chain.
    const size_t i = slots_[slot] - 1;
    // `key` may view the entry's own key: it is not used once the entry is marked.
    IndexErase(slot);
    MarkRemoved(i);
    return true;
}

bool Hashtable::Remove(const Value& key) {
    if (const std::string* s = StringKey(key)) {
        return Remove(std::string_view(*s));
    }
    const size_t i = Locate(key);
    if (i == npos) {
        return false;
    }
    // Lowered before MarkRemoved because that may compact, and Compact subtracts this count from
    // the live entries to get the number of string keys.
    --nonStringKeys_;
    if (slots_.empty()) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
        // This key has no slot of its own, but erasing its entry would shift the places that other
        // slots refer to.
        MarkRemoved(i);
    }
    return true;
}

void Hashtable::Clear() {
    entries_.clear();
    removed_.clear();
    removedCount_ = 0;
    slots_.clear();
    nonStringKeys_ = 0;
}

// Order counts: two tables with the same pairs added in a different order are unequal.
bool Hashtable::operator==(const Hashtable& other) const {
    Settle();
    other.Settle();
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
