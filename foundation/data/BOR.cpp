/*
 * Turns a Value tree into compact bytes and back. Writer and Reader mirror each other: after one
 * lead byte, a value is a header byte, whose top three bits pick the kind and whose low five carry
 * or announce an argument, or a full code from 0xE0 up, then its payload; containers recurse. Both
 * keep a ring of the last 256 strings of 2 to 63 UTF-16 units and send a repeat as a distance
 * back, so a change to what enters one ring must be made in the other. Reader charges a
 * DecodeBudget as it builds the tree.
 */
#include "foundation/data/BOR.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <compare>
#include <deque>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "foundation/data/BORIntegerArray.h"
#include "foundation/data/DecodeBudget.h"
#include "foundation/data/Utf8.h"

static_assert(std::endian::native == std::endian::little, "BOR payloads are copied as little-endian memory");
// Fixed and the packed arrays copy these structs byte for byte, so padding or an extra member
// would go into the stream and shift what follows.
static_assert(sizeof(DataVector2) == 8 && sizeof(DataVector3) == 12 && sizeof(DataVector4) == 16 &&
              sizeof(DataColor32) == 4);

namespace {

// Unix seconds of 1980-01-01 00:00:00 UTC, the epoch of BOR dates.
constexpr int64_t kEpoch1980 = 315532800;

// These kinds sit in the top three bits, which leaves five for the argument: 0 to 27 is the
// argument itself, 28 to 31 say that 1, 2, 4 or 8 bytes of it follow. The integer 5 is the single
// byte 0x05.
constexpr uint8_t kInt = 0x00;
constexpr uint8_t kNegInt = 0x20;
constexpr uint8_t kAscii = 0x40;
constexpr uint8_t kUtf8 = 0x60;
constexpr uint8_t kStringRef = 0x80;
constexpr uint8_t kList = 0xA0;
constexpr uint8_t kTable = 0xC0;

// From here the whole byte is the code and has no argument bits. The highest header below 0xE0 is
// kTable | 31, which is 0xDF.
constexpr uint8_t kDate = 0xE3;
constexpr uint8_t kVector2 = 0xE4;
constexpr uint8_t kVector3 = 0xE5;
constexpr uint8_t kVector4 = 0xE6;
constexpr uint8_t kColor32 = 0xE7;
constexpr uint8_t kBools = 0xE8;
constexpr uint8_t kBytes = 0xE9;
constexpr uint8_t kInts = 0xEA;
constexpr uint8_t kFloats = 0xEB;
constexpr uint8_t kVector2s = 0xEC;
constexpr uint8_t kVector3s = 0xED;
constexpr uint8_t kVector4s = 0xEE;
constexpr uint8_t kColor32s = 0xEF;
constexpr uint8_t kNull = 0xF8;
constexpr uint8_t kFalse = 0xF9;
constexpr uint8_t kTrue = 0xFA;
constexpr uint8_t kFloat = 0xFE;
constexpr uint8_t kDouble = 0xFF;

// Strings of this many UTF-16 units take part in the ring.
bool RingLength(size_t units) { return units >= 2 && units <= 63; }

// Walks the tree depth first and appends to one buffer. data_ is kept longer than what is written
// and pos_ marks the end, so space is made with Ensure first, and Put and Raw then store without a
// check. One Writer serves one Encode, since Finish moves the buffer out.
class Writer {
public:
    Writer() {
        data_.resize(6400);
        // The lead byte; pos_ starts after it, and Reader skips it without looking at its value.
        data_[0] = 0;
        lastEntry_.reserve(512);
    }

    // Returns false only when something cannot be written: nesting that reaches BOR::MaxDepth, a
    // container inside itself, or a typed array past the count limit. The reason is then in error_
    // and the bytes so far are of no use, so each level passes the false straight up.
    bool Write(const Value& value, int depth) {
        switch (value.GetKind()) {
            case Value::Kind::Null:
            // A Long takes the null code as well, so it reads back as null.
            case Value::Kind::Long: Byte(kNull); return true;
            case Value::Kind::Bool: Byte(value.AsBool() ? kTrue : kFalse); return true;
            case Value::Kind::Int: Int(value.AsInt()); return true;
            case Value::Kind::Float: {
                Ensure(5);
                Put(kFloat);
                Raw(value.TryGet<float>(), 4);
                return true;
            }
            case Value::Kind::Double: {
                Ensure(9);
                Put(kDouble);
                Raw(value.TryGet<double>(), 8);
                return true;
            }
            case Value::Kind::String: String(value.AsString()); return true;
            case Value::Kind::Date: Date(value.AsDate()); return true;
            case Value::Kind::Vector2: Fixed(kVector2, value.TryGet<DataVector2>(), 8); return true;
            case Value::Kind::Vector3: Fixed(kVector3, value.TryGet<DataVector3>(), 12); return true;
            case Value::Kind::Vector4: Fixed(kVector4, value.TryGet<DataVector4>(), 16); return true;
            case Value::Kind::Color32: Fixed(kColor32, value.TryGet<DataColor32>(), 4); return true;
            case Value::Kind::Bools: return Bools(*value.AsBools());
            case Value::Kind::Bytes: return Packed(kBytes, *value.AsBytes());
            case Value::Kind::Ints: return Ints(*value.AsInts());
            case Value::Kind::Floats: return Packed(kFloats, *value.AsFloats());
            case Value::Kind::Vector2s: return Packed(kVector2s, *value.AsVector2s());
            case Value::Kind::Vector3s: return Packed(kVector3s, *value.AsVector3s());
            case Value::Kind::Vector4s: return Packed(kVector4s, *value.AsVector4s());
            case Value::Kind::Color32s: return Packed(kColor32s, *value.AsColor32s());
            case Value::Kind::List: {
                const ArrayList* list = value.AsList().get();
                if (!Enter(list, depth)) {
                    return Unwritable(depth >= BOR::MaxDepth ? TooDeep() : "a list contains itself");
                }
                Header(kList, static_cast<uint32_t>(list->Count()));
                for (const Value& item : *list) {
                    if (!Write(item, depth + 1)) {
                        return false;
                    }
                }
                // Leaving the path lets the same list appear again beside itself, where its
                // contents are written a second time. Only a list within itself is refused.
                path_.pop_back();
                return true;
            }
            case Value::Kind::Table: {
                const Hashtable* table = value.AsTable().get();
                if (!Enter(table, depth)) {
                    return Unwritable(depth >= BOR::MaxDepth ? TooDeep() : "a table contains itself");
                }
                Header(kTable, static_cast<uint32_t>(table->Count()));
                for (const auto& entry : *table) {
                    if (!Write(entry.key, depth + 1) || !Write(entry.value, depth + 1)) {
                        return false;
                    }
                }
                path_.pop_back();
                return true;
            }
        }
        Byte(kNull);
        return true;
    }

    std::vector<uint8_t> Finish() {
        data_.resize(pos_);
        return std::move(data_);
    }

    const std::string& Error() const { return error_; }

private:
    bool Unwritable(const std::string& why) {
        error_ = why;
        return false;
    }

    static std::string TooDeep() { return "nesting deeper than " + std::to_string(BOR::MaxDepth); }

    // Tables and lists are shared, so a tree can hold itself; the containers on the current path
    // are tracked to stop that.
    bool Enter(const void* container, int depth) {
        if (depth >= BOR::MaxDepth || std::find(path_.begin(), path_.end(), container) != path_.end()) {
            return false;
        }
        path_.push_back(container);
        return true;
    }

    void Ensure(size_t bytes) {
        // Doubling keeps reallocations few, and taking the larger of the two serves one big
        // payload: with 6400 bytes full, a request for 20000 gives 26400, not 12800.
        if (pos_ + bytes > data_.size()) {
            data_.resize(std::max(data_.size() * 2, pos_ + bytes));
        }
    }
    void Put(uint8_t b) { data_[pos_++] = b; }
    void Byte(uint8_t b) {
        Ensure(1);
        Put(b);
    }
    void Raw(const void* bytes, size_t size) {
        std::memcpy(data_.data() + pos_, bytes, size);
        pos_ += size;
    }
    void Fixed(uint8_t code, const void* bytes, size_t size) {
        Ensure(1 + size);
        Put(code);
        Raw(bytes, size);
    }

    void Header(uint8_t major, uint32_t arg) {
        // Picks the shortest form that holds arg, with 5 bytes as the longest and the low byte
        // first. For a list, 27 elements give the byte BB, 200 give BC C8 and 300 give BD 2C 01.
        Ensure(5);
        if (arg < 28) {
            Put(static_cast<uint8_t>(major | arg));
        } else if (arg < 0x100) {
            Put(major | 28);
            Put(static_cast<uint8_t>(arg));
        } else if (arg < 0x10000) {
            Put(major | 29);
            Put(static_cast<uint8_t>(arg));
            Put(static_cast<uint8_t>(arg >> 8));
        } else {
            Put(major | 30);
            Raw(&arg, 4);
        }
    }

    void Int(int32_t v) {
        // A negative number is stored as its complement, so small magnitudes stay short: -1
        // becomes 0 and -5 becomes 4, the byte 0x24. The lowest int32 becomes 0x7FFFFFFF, where a
        // plain negation would overflow.
        if (v >= 0) {
            Header(kInt, static_cast<uint32_t>(v));
        } else {
            Header(kNegInt, ~static_cast<uint32_t>(v));
        }
    }

    // Typed arrays have their own count form, high byte first, unlike Header. The first byte tells
    // the length: below 0x80 it is the count, from 0x80 one more byte follows, from 0xC0 two more.
    // So 300 is 81 2C and 20000 is C0 4E 20. The longest form carries 22 bits, 4194303 at most,
    // which is why callers check CountFits first.
    void ArrayCount(uint32_t count) {
        Ensure(3);
        if (count < 0x80) {
            Put(static_cast<uint8_t>(count));
        } else if (count <= 0x3FFF) {
            Put(static_cast<uint8_t>(0x80 | (count >> 8)));
            Put(static_cast<uint8_t>(count));
        } else {
            Put(static_cast<uint8_t>(0xC0 | (count >> 16)));
            Put(static_cast<uint8_t>(count >> 8));
            Put(static_cast<uint8_t>(count));
        }
    }

    bool CountFits(size_t count) {
        return count <= BOR::MaxArrayCount;
    }

    // Ensure allows 4 bytes for the code and the longest count, then the whole payload, so the
    // elements go in with one copy. An empty vector skips that copy because its data() may be
    // null, which memcpy does not allow even for size 0.
    template <class T>
    bool Packed(uint8_t code, const std::vector<T>& items) {
        if (!CountFits(items.size())) {
            return Unwritable("typed array of " + std::to_string(items.size()) + " elements is too long");
        }
        Ensure(4 + items.size() * sizeof(T));
        Put(code);
        ArrayCount(static_cast<uint32_t>(items.size()));
        if (!items.empty()) {
            Raw(items.data(), items.size() * sizeof(T));
        }
        return true;
    }

    bool Bools(const BoolArray& items) {
        if (!CountFits(items.size())) {
            return Unwritable("typed array of " + std::to_string(items.size()) + " elements is too long");
        }
        Ensure(4 + (items.size() + 7) / 8);
        Put(kBools);
        ArrayCount(static_cast<uint32_t>(items.size()));
        // Bits are packed from the high end: true, false, true gives 0xA0. A full byte goes out at
        // every eighth element, and a rest, padded with zero bits, after the loop; of 10 elements,
        // 8 fill the first byte and 2 start the second.
        uint8_t bits = 0;
        size_t i = 0;
        for (; i < items.size(); ++i) {
            if (items[i]) {
                bits |= static_cast<uint8_t>(0x80 >> (i & 7));
            }
            if ((i & 7) == 7) {
                Put(bits);
                bits = 0;
            }
        }
        if (i & 7) {
            Put(bits);
        }
        return true;
    }

    bool Ints(const IntArray& items) {
        if (!CountFits(items.size())) {
            return Unwritable("typed array of " + std::to_string(items.size()) + " elements is too long");
        }
        Ensure(4 + items.size() * 5);
        Put(kInts);
        ArrayCount(static_cast<uint32_t>(items.size()));
        for (int32_t v : items) {
            Int(v);
        }
        return true;
    }

    void Date(const DateTime& date) {
        // Whole seconds since 1980, truncated toward zero; earlier dates wrap to their 32-bit
        // two's complement, later ones saturate.
        const __int128 micros = static_cast<__int128>(date.UnixMicroseconds()) -
                                static_cast<__int128>(kEpoch1980) * DateTime::MicrosPerSecond;
        // The 128-bit difference leaves room for dates far from the epoch. A date 1.9 s after it
        // gives 1; one 1.9 s before it gives -1, stored as 0xFFFFFFFF.
        const __int128 seconds = micros / DateTime::MicrosPerSecond;
        const uint32_t word = seconds > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(static_cast<uint64_t>(seconds));
        Ensure(5);
        Put(kDate);
        Raw(&word, 4);
    }

    void String(std::string_view text) {
        // The order matters: text is made well-formed, looked up in the ring, written in full when
        // it is not found near enough, and only then entered. A reference returns early and enters
        // nothing; Reader enters nothing for it either, so both rings keep the same numbering.
        Utf8::Scan scan = Utf8::Examine(text);
        if (!scan.valid) {
            // Ill-formed UTF-8 is written as the reader will see it, so both rings hold the same.
            ownStrings_.push_back(Utf8::Sanitize(text));
            text = ownStrings_.back();
            scan = Utf8::Examine(text);
        }
        const size_t units = scan.units;
        const bool ring = RingLength(units);
        if (ring) {
            const auto it = lastEntry_.find(text);
            if (it != lastEntry_.end()) {
                // entries_ is the number the next entry will get, so the string entered last is at
                // distance 1. One that is 256 back sits in the slot about to be overwritten and is
                // written in full again. A repeat costs one byte up to distance 27 and two bytes
                // up to 255.
                const uint32_t distance = entries_ - it->second;
                if (distance >= 1 && distance <= 255) {
                    Header(kStringRef, distance);
                    return;
                }
            }
        }
        if (scan.ascii) {
            Header(kAscii, static_cast<uint32_t>(units));
            Ensure(text.size());
            Raw(text.data(), text.size());
        } else {
            // The header's form follows 4 bytes per unit, the argument is the real byte count.
            const uint64_t room = 4ull * units;
            const uint32_t bytes = static_cast<uint32_t>(text.size());
            Ensure(5 + text.size());
            // Well-formed text needs at most 3 bytes per unit, so the form picked from room has
            // space for the byte count. Five units in 6 bytes give room 20 and the single byte 66;
            // seven units in 8 bytes give room 28 and so 7C 08, although 8 would fit in the
            // header.
            if (room < 28) {
                Put(static_cast<uint8_t>(kUtf8 | bytes));
            } else if (room < 0x100) {
                Put(kUtf8 | 28);
                Put(static_cast<uint8_t>(bytes));
            } else if (room < 0x10000) {
                Put(kUtf8 | 29);
                Put(static_cast<uint8_t>(bytes));
                Put(static_cast<uint8_t>(bytes >> 8));
            } else {
                Put(kUtf8 | 30);
                Raw(&bytes, 4);
            }
            Raw(text.data(), text.size());
        }
        if (ring) {
            // The string that took this slot 256 entries ago makes way before the new one goes in.
            // It leaves the map only if that was its latest entry; without the erase the map would
            // grow with each distinct string and keep numbers too old to refer to.
            const size_t slot = entries_ & 0xFF;
            const std::string_view old = slots_[slot];
            if (!old.empty()) {
                const auto it = lastEntry_.find(old);
                if (it != lastEntry_.end() && it->second == entries_ - 256) {
                    lastEntry_.erase(it);
                }
            }
            slots_[slot] = text;
            lastEntry_[text] = entries_;
            ++entries_;
        }
    }

    std::string error_;
    std::vector<uint8_t> data_;
    size_t pos_ = 1;
    // The ring: slot i holds entry number n with n % 256 == i. Views point into the tree being
    // written (or into ownStrings_), which outlive the call.
    std::array<std::string_view, 256> slots_{};
    uint32_t entries_ = 0;
    // Most recent entry number of each string in the ring; the nearest match is the latest one.
    std::unordered_map<std::string_view, uint32_t> lastEntry_;
    // A deque, because adding to its end does not move the strings already there, and the views in
    // slots_ and lastEntry_ may point at them.
    std::deque<std::string> ownStrings_;
    std::vector<const void*> path_;
};

// Reads packed elements of T from unaligned bytes.
template <class T>
class UnalignedIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = T;

    explicit UnalignedIterator(const uint8_t* p) : p_(p) {}
    // Elements come out as copies, since the bytes may not be aligned for a reference to T.
    T operator*() const {
        if constexpr (std::is_same_v<T, DataVector3>) {
            // A 12-byte copy is made through the stack; three float loads become plain moves.
            float x, y, z;
            std::memcpy(&x, p_, 4);
            std::memcpy(&y, p_ + 4, 4);
            std::memcpy(&z, p_ + 8, 4);
            return T(x, y, z);
        } else {
            T v;
            std::memcpy(&v, p_, sizeof(T));
            return v;
        }
    }
    T operator[](difference_type n) const { return *(*this + n); }
    UnalignedIterator& operator++() {
        p_ += sizeof(T);
        return *this;
    }
    UnalignedIterator operator++(int) {
        UnalignedIterator old = *this;
        p_ += sizeof(T);
        return old;
    }
    UnalignedIterator& operator--() {
        p_ -= sizeof(T);
        return *this;
    }
    UnalignedIterator operator--(int) {
        UnalignedIterator old = *this;
        p_ -= sizeof(T);
        return old;
    }
    UnalignedIterator& operator+=(difference_type n) {
        p_ += n * static_cast<difference_type>(sizeof(T));
        return *this;
    }
    UnalignedIterator& operator-=(difference_type n) {
        p_ -= n * static_cast<difference_type>(sizeof(T));
        return *this;
    }
    friend UnalignedIterator operator+(UnalignedIterator it, difference_type n) { return it += n; }
    friend UnalignedIterator operator+(difference_type n, UnalignedIterator it) { return it += n; }
    friend UnalignedIterator operator-(UnalignedIterator it, difference_type n) { return it -= n; }
    // Counts elements, not bytes, so both ends must lie a whole number of elements apart: 24 bytes
    // of DataVector3 are 2. The vector constructor uses the difference to allocate once for the
    // whole range.
    friend difference_type operator-(const UnalignedIterator& a, const UnalignedIterator& b) {
        return (a.p_ - b.p_) / static_cast<difference_type>(sizeof(T));
    }
    friend bool operator==(const UnalignedIterator& a, const UnalignedIterator& b) { return a.p_ == b.p_; }
    friend auto operator<=>(const UnalignedIterator& a, const UnalignedIterator& b) { return a.p_ <=> b.p_; }

private:
    const uint8_t* p_;
};

// Walks the bytes with p_ and builds the tree through the out parameters. A failure records its
// place and reason, and callers return at once, so the first one is what Result reports. Strings
// in the ring are views into the input, or into ownStrings_ when they had to be repaired, so the
// input has to outlive the Reader.
class Reader {
public:
    Reader(const uint8_t* begin, const uint8_t* end)
        : begin_(begin), p_(begin + 1), end_(end), budget_(static_cast<size_t>(end - begin)) {}

    // The top-level value, its place charged.
    bool ReadRoot(Value& out) { return Charge(budget_.Values(1), p_) && Read(out, 0); }

    bool Read(Value& out, int depth) {
        if (p_ >= end_) {
            return Fail("input ends where a value should start");
        }
        // Stays on the header byte, so errors found after the argument or text has been read still
        // point at the beginning of the value.
        const uint8_t* start = p_;
        const uint8_t h = *p_++;
        if (h >= 0xE0) {
            return Special(h, out);
        }
        uint32_t arg;
        if (!Argument(h & 0x1F, arg)) {
            return false;
        }
        switch (h & 0xE0) {
            case kInt: out = Value(static_cast<int32_t>(arg)); return true;
            case kNegInt: out = Value(static_cast<int32_t>(~arg)); return true;
            case kAscii:
            case kUtf8: {
                std::string_view text;
                if (!ReadString(h & 0xE0, arg, start, text) || !Charge(budget_.String(text.size()), start)) {
                    return false;
                }
                out = Value(std::string(text));
                return true;
            }
            case kStringRef: {
                // Each reference is its own copy (tree strings are values), so it is charged as one.
                const std::string_view text = slots_[(slotIndex_ - arg) & 0xFF];
                if (!Charge(budget_.String(text.size()), start)) {
                    return false;
                }
                // Strings in the ring have at least 2 units, so an empty view marks a slot not yet
                // filled; a reference to it gives null, not an error.
                out = text.empty() ? Value() : Value(std::string(text));
                return true;
            }
            case kList: {
                if (arg > 0x7FFFFFFF) {
                    return FailAt(start, "negative list count");
                }
                if (depth >= BOR::MaxDepth) {
                    return FailAt(start, "nesting too deep");
                }
                // Room is reserved only for what the input and the budget can fill; places past it
                // are charged one by one.
                const uint64_t room = std::min<uint64_t>({arg, Remaining(), budget_.ValuesLeft()});
                // An element takes at least one byte, so a count beyond Remaining() cannot be met:
                // a header that asks for 2000000000 elements with 10 bytes left reserves at most
                // 10 places, and the loop then fails when the input runs out.
                if (!Charge(budget_.Container() && budget_.Values(room), start)) {
                    return false;
                }
                auto list = std::make_shared<ArrayList>();
                list->Reserve(static_cast<size_t>(room));
                // Each element is read straight into its place.
                std::vector<Value>& items = list->Items();
                for (uint32_t i = 0; i < arg; ++i) {
                    if (i >= room && !Charge(budget_.Values(1), p_)) {
                        return false;
                    }
                    // Nested reads grow vectors of their own and not this one, so the reference to
                    // the new last element holds until Read returns.
                    items.emplace_back();
                    if (!Read(items.back(), depth + 1)) {
                        return false;
                    }
                }
                out = Value(std::move(list));
                return true;
            }
            case kTable: {
                if (arg > 0x7FFFFFFF) {
                    return FailAt(start, "negative table count");
                }
                if (depth >= BOR::MaxDepth) {
                    return FailAt(start, "nesting too deep");
                }
                // A pair takes at least two bytes and two values of the budget, hence the halves.
                const uint64_t room = std::min<uint64_t>({arg, Remaining() / 2, budget_.ValuesLeft() / 2});
                if (!Charge(budget_.Container() && budget_.Values(2 * room), start)) {
                    return false;
                }
                auto table = std::make_shared<Hashtable>();
                table->Reserve(static_cast<size_t>(room));
                for (uint32_t i = 0; i < arg; ++i) {
                    if (i >= room && !Charge(budget_.Values(2), p_)) {
                        return false;
                    }
                    const uint8_t* keyStart = p_;
                    Value key;
                    if (!Read(key, depth + 1)) {
                        return false;
                    }
                    if (key.IsNull()) {
                        return FailAt(keyStart, "table key is null");
                    }
                    // A key that occurs twice keeps its first place and takes the later value.
                    if (!Read(table->ValueFor(std::move(key)), depth + 1)) {
                        return false;
                    }
                }
                out = Value(std::move(table));
                return true;
            }
        }
        return FailAt(start, "unknown header");
    }

    DecodeResult Result(Value value) const {
        if (failed_) {
            return DecodeResult::Failure(errorAt_, reason_);
        }
        return DecodeResult::Success(std::move(value));
    }

private:
    size_t Remaining() const { return static_cast<size_t>(end_ - p_); }

    bool FailAt(const uint8_t* at, const char* why) {
        failed_ = true;
        // The offset counts from the start of the input, lead byte included.
        errorAt_ = static_cast<size_t>(at - begin_);
        reason_ = why;
        return false;
    }
    bool Fail(const char* why) { return FailAt(p_, why); }

    // False, with the budget's reason, when a charge went past the budget.
    bool Charge(bool withinBudget, const uint8_t* at) {
        if (withinBudget) {
            return true;
        }
        failed_ = true;
        errorAt_ = static_cast<size_t>(at - begin_);
        reason_ = budget_.Reason();
        return false;
    }

    bool Need(size_t bytes) {
        // Comparing sizes avoids forming a pointer past end_ when the count is huge.
        if (Remaining() < bytes) {
            return Fail("input ends inside a value");
        }
        return true;
    }

    bool Argument(uint8_t a, uint32_t& arg) {
        if (a < 28) {
            arg = a;
            return true;
        }
        // Writer goes no further than 4 bytes. The 8-byte form is still stepped over in full, so
        // that p_ lands on the next value.
        static constexpr size_t widths[] = {1, 2, 4, 8};
        const size_t width = widths[a - 28];
        if (!Need(width)) {
            return false;
        }
        // Loads of fixed size: a copy of a variable width is a library call.
        if (width == 1) {
            arg = p_[0];
        } else if (width == 2) {
            uint16_t v;
            std::memcpy(&v, p_, 2);
            arg = v;
        } else {
            std::memcpy(&arg, p_, 4);  // of an 8-byte argument only the low 32 bits count
        }
        p_ += width;
        return true;
    }

    bool ReadString(uint8_t major, uint32_t count, const uint8_t* start, std::string_view& text) {
        if (count > 0x7FFFFFFF) {
            return FailAt(start, "negative string length");
        }
        if (!Need(count)) {
            return false;
        }
        text = std::string_view(reinterpret_cast<const char*>(p_), count);
        p_ += count;
        size_t units;
        if (major == kAscii) {
            // In ASCII text units and bytes are equal. Bytes above 0x7F are replaced one for one,
            // so the length that decides on the ring stays the same.
            units = count;
            if (!Utf8::IsAscii(text)) {
                std::string copy(text);
                for (char& c : copy) {
                    if (static_cast<unsigned char>(c) > 0x7F) {
                        c = '?';
                    }
                }
                ownStrings_.push_back(std::move(copy));
                text = ownStrings_.back();
            }
        } else {
            Utf8::Scan scan = Utf8::Examine(text);
            if (!scan.valid) {
                ownStrings_.push_back(Utf8::Sanitize(text));
                text = ownStrings_.back();
                // Units are counted again on the repaired text, as Writer does; a count from the
                // damaged text could put the two rings out of step.
                scan = Utf8::Examine(text);
            }
            units = scan.units;
        }
        if (RingLength(units)) {
            // The index runs from 0 to 255 and starts over, which matches the low eight bits of
            // Writer's entries_; both begin at 0.
            slots_[slotIndex_] = text;
            slotIndex_ = (slotIndex_ + 1) & 0xFF;
        }
        return true;
    }

    uint32_t ArrayCount() {
        // The caller has checked that one byte is there. The bytes 81 2C give (1 << 8) | 0x2C,
        // which is 300. UINT32_MAX can stand for failure because the longest form has only 22
        // bits.
        const uint8_t first = *p_++;
        if (first < 0x80) {
            return first;
        }
        if (first < 0xC0) {
            if (!Need(1)) {
                return UINT32_MAX;
            }
            const uint32_t count = (static_cast<uint32_t>(first & 0x3F) << 8) | p_[0];
            p_ += 1;
            return count;
        }
        if (!Need(2)) {
            return UINT32_MAX;
        }
        const uint32_t count = (static_cast<uint32_t>(first & 0x3F) << 16) | (static_cast<uint32_t>(p_[0]) << 8) | p_[1];
        p_ += 2;
        return count;
    }

    // Reads the count of a typed array and checks that `elementBytes` per element are there.
    bool ArrayHeader(size_t elementBytes, uint32_t& count) {
        if (!Need(1)) {
            return false;
        }
        count = ArrayCount();
        if (count == UINT32_MAX) {
            return false;
        }
        return Need(static_cast<size_t>(count) * elementBytes);
    }

    // Typed arrays of fixed-size elements: the payload is the elements' little-endian memory,
    // read after one bounds check for the whole run.
    template <class T>
    bool Packed(Value& out) {
        uint32_t count;
        if (!ArrayHeader(sizeof(T), count)) {
            return false;
        }
        const size_t bytes = static_cast<size_t>(count) * sizeof(T);
        // Charged before the vector is made, so a refused array costs no allocation.
        if (!Charge(budget_.Bytes(bytes), p_)) {
            return false;
        }
        // Built straight from the bytes in one pass: sizing the vector first would write every
        // element twice, which costs more than the copy once the arrays outgrow the cache.
        std::shared_ptr<std::vector<T>> items;
        if constexpr (std::is_same_v<T, uint8_t>) {
            // Plain pointers let the library copy the bytes as one block; wider types need the
            // iterator because p_ may be unaligned for them.
            items = std::make_shared<std::vector<T>>(p_, p_ + bytes);
        } else {
            items = std::make_shared<std::vector<T>>(UnalignedIterator<T>(p_), UnalignedIterator<T>(p_ + bytes));
        }
        p_ += bytes;
        out = Value(std::move(items));
        return true;
    }

    template <class T>
    bool Scalar(Value& out) {
        if (!Need(sizeof(T))) {
            return false;
        }
        T v;
        std::memcpy(&v, p_, sizeof(T));
        p_ += sizeof(T);
        out = Value(v);
        return true;
    }

    bool Special(uint8_t code, Value& out) {
        switch (code) {
            case kDate: {
                if (!Need(4)) {
                    return false;
                }
                uint32_t seconds;
                std::memcpy(&seconds, p_, 4);
                p_ += 4;
                // The sum is made in 64 bits and seconds is unsigned, so it cannot wrap: 86400
                // gives 315619200, one day after the epoch.
                out = Value(DateTime::FromUnixSeconds(kEpoch1980 + seconds, DateTime::Kind::Local));
                return true;
            }
            case kVector2: return Scalar<DataVector2>(out);
            case kVector3: return Scalar<DataVector3>(out);
            case kVector4: return Scalar<DataVector4>(out);
            case kColor32: return Scalar<DataColor32>(out);
            case kBools: {
                uint32_t count;
                if (!Need(1)) {
                    return false;
                }
                count = ArrayCount();
                if (count == UINT32_MAX || !Need((static_cast<size_t>(count) + 7) / 8) ||
                    !Charge(budget_.Bytes((static_cast<size_t>(count) + 7) / 8), p_)) {
                    return false;
                }
                auto items = std::make_shared<BoolArray>(count);
                // The same bit order as Writer's: i >> 3 picks the byte and 0x80 >> (i & 7) the
                // bit, so element 10 is in byte 1 under the mask 0x20.
                for (uint32_t i = 0; i < count; ++i) {
                    (*items)[i] = (p_[i >> 3] & (0x80 >> (i & 7))) != 0;
                }
                p_ += (static_cast<size_t>(count) + 7) / 8;
                out = Value(std::move(items));
                return true;
            }
            case kBytes: return Packed<uint8_t>(out);
            case kInts: {
                uint32_t count;
                // An encoded number takes at least one byte, so the input is checked for 1 per
                // element, while the charge covers the 4 bytes each takes once decoded.
                if (!ArrayHeader(1, count) || !Charge(budget_.Bytes(static_cast<size_t>(count) * 4), p_)) {
                    return false;
                }
                auto items = std::make_shared<IntArray>();
                items->resize(count);
                int32_t* dst = items->data();
                // Index arrays run to hundreds of thousands of elements: read the bulk without
                // per-byte checks, the tail with them.
                const uint8_t* p = p_;
                uint32_t i = BORIntegerArray::DecodeBulk(p, end_, dst, count);
                p_ = p;
                // Goes on from the index and position where the bulk read stopped. Here a header
                // of a kind other than kInt counts as negative.
                for (; i < count; ++i) {
                    if (!Need(1)) {
                        return false;
                    }
                    const uint8_t h = *p_++;
                    uint32_t arg;
                    if (!Argument(h & 0x1F, arg)) {
                        return false;
                    }
                    dst[i] = static_cast<int32_t>((h & 0xE0) == kInt ? arg : ~arg);
                }
                out = Value(std::move(items));
                return true;
            }
            case kFloats: return Packed<float>(out);
            case kVector2s: return Packed<DataVector2>(out);
            case kVector3s: return Packed<DataVector3>(out);
            case kVector4s: return Packed<DataVector4>(out);
            case kColor32s: return Packed<DataColor32>(out);
            case kFalse: out = Value(false); return true;
            case kTrue: out = Value(true); return true;
            case kFloat: return Scalar<float>(out);
            case kDouble: return Scalar<double>(out);
            default:
                // 0xF8 and the unassigned codes: null, nothing more consumed.
                out = Value();
                return true;
        }
    }

    const uint8_t* begin_;
    const uint8_t* p_;
    const uint8_t* end_;
    std::array<std::string_view, 256> slots_{};
    uint32_t slotIndex_ = 0;
    std::deque<std::string> ownStrings_;
    bool failed_ = false;
    size_t errorAt_ = 0;
    std::string reason_;
    DecodeBudget budget_;
};

}  // namespace

EncodeResult BOR::Encode(const Value& value) {
    Writer writer;
    if (!writer.Write(value, 0)) {
        return EncodeResult::Failure(writer.Error());
    }
    return EncodeResult::Success(writer.Finish());
}

DecodeResult BOR::Decode(std::span<const uint8_t> bytes) {
    // No bytes at all decode to null without an error, whereas a lone lead byte fails for lack of
    // a value.
    if (bytes.empty()) {
        return DecodeResult::Success(Value());
    }
    Reader reader(bytes.data(), bytes.data() + bytes.size());
    Value value;
    // The returned bool can be dropped because Result looks at the recorded failure. Bytes left
    // after the top-level value are not examined.
    reader.ReadRoot(value);
    return reader.Result(std::move(value));
}
