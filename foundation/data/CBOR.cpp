/*
 * Turns a Value tree into a CBOR byte stream and back, with a dialect in which repeated short
 * ASCII strings become one- or two-byte references. Writer walks the tree recursively and appends
 * to one buffer, while Reader recurses over the input with a cursor and charges a DecodeBudget
 * before it builds strings and containers. Each side numbers the eligible strings in stream order
 * and keeps the last 256, so a reference is just a distance back and both must record exactly the
 * same strings. A failure on either side unwinds through false returns, and the caller gets the
 * stored reason instead of a partial result.
 */
#include "foundation/data/CBOR.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "foundation/data/DecodeBudget.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/Utf8.h"

namespace {

// Writer and Reader both use this test to decide which strings enter the ring. If they disagreed
// on one string, every later distance would point one slot off.
bool RingLength(size_t length) { return length >= 2 && length <= 63; }

// Good for one tree: the ring, the open-container path and the buffer carry over from one Write
// call to the next, and Take moves the buffer out.
class Writer {
public:
    // The reserve is only starting room; the buffer grows past it when needed.
    explicit Writer(bool references) : references_(references) { data_.reserve(6144); }

    // False for a tree that cannot be written at all (nesting deeper than MaxDepth, a table or
    // list that contains itself); Error says why.
    bool Write(const Value& v, int depth) {
        switch (v.GetKind()) {
            // Int and Long share one encoding, so the original kind is not kept: Reader picks the
            // kind from the size of the number, and a Long holding 5 comes back as an Int.
            case Value::Kind::Int: Integer(v.AsInt()); return true;
            case Value::Kind::Long: Integer(v.AsLong()); return true;
            case Value::Kind::String: String(v.AsString()); return true;
            case Value::Kind::Bool: data_.push_back(v.AsBool() ? 0xF5 : 0xF4); return true;
            case Value::Kind::Float: Float(v.AsFloat()); return true;
            // Doubles go out in the 4-byte form, so they lose precision and are read back as
            // Float.
            case Value::Kind::Double: Float(HashtableExtensions::NarrowToFloat(v.AsDouble())); return true;
            case Value::Kind::List: {
                const ArrayList* list = v.AsList().get();
                if (!Enter(list, depth, "a list contains itself")) return false;
                Header(4, list->Count());
                for (const Value& item : *list) {
                    // A failure returns without popping path_. That is fine because Encode drops
                    // the whole writer as soon as Write fails.
                    if (!Write(item, depth + 1)) return false;
                }
                // Popping on the way out lets the same list appear again elsewhere in the tree.
                // Only a list nested inside itself counts as a cycle.
                path_.pop_back();
                return true;
            }
            case Value::Kind::Table: {
                const Hashtable* table = v.AsTable().get();
                if (!Enter(table, depth, "a table contains itself")) return false;
                Header(5, table->Count());
                for (const auto& e : *table) {
                    // Key first, then value: Reader fills its ring in this same order, so swapping
                    // them would break the distances as well as the pairs.
                    if (!Write(e.key, depth + 1) || !Write(e.value, depth + 1)) return false;
                }
                path_.pop_back();
                return true;
            }
            default: break;
        }
        // Null, and any kind without a case above, is written as the null code.
        data_.push_back(0xF6);
        return true;
    }

    const std::string& Error() const { return error_; }
    std::vector<uint8_t> Take() { return std::move(data_); }

private:
    // Checks a container before its header is written and pushes it on path_, which holds the
    // containers now open from the root down. Identity is by address, so two equal but separate
    // tables do not count as a cycle. The search is linear, but the depth check before it bounds
    // the length of path_.
    bool Enter(const void* container, int depth, const char* cycle) {
        if (depth >= CBOR::MaxDepth) {
            error_ = "nesting deeper than " + std::to_string(CBOR::MaxDepth);
            return false;
        }
        if (std::find(path_.begin(), path_.end(), container) != path_.end()) {
            error_ = cycle;
            return false;
        }
        path_.push_back(container);
        return true;
    }

    // Writes the major kind in the top three bits and the argument in the shortest form that holds
    // it. A list of 300 items gives 0x99 0x01 0x2C: major 4 with code 25, then 300 in two bytes.
    void Header(uint8_t major, uint64_t arg) {
        const uint8_t m = static_cast<uint8_t>(major << 5);
        if (arg < 24) {
            data_.push_back(static_cast<uint8_t>(m | arg));
        } else if (arg <= 0xFF) {
            data_.push_back(m | 24);
            data_.push_back(static_cast<uint8_t>(arg));
        } else if (arg <= 0xFFFF) {
            data_.push_back(m | 25);
            BigEndian(arg, 2);
        } else if (arg <= 0xFFFFFFFF) {
            data_.push_back(m | 26);
            BigEndian(arg, 4);
        } else {
            data_.push_back(m | 27);
            BigEndian(arg, 8);
        }
    }

    void BigEndian(uint64_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) {
            data_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }

    void Integer(int64_t v) {
        if (v >= 0) {
            Header(0, static_cast<uint64_t>(v));
        } else {
            // The complement equals -1 - v without overflow even for the smallest int64. For
            // example, -500 becomes 499, written as 0x39 0x01 0xF3.
            Header(1, ~static_cast<uint64_t>(v));  // -1 - v
        }
    }

    void Float(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        data_.push_back(0xFA);
        BigEndian(bits, 4);
    }

    // Writes a string as a back reference if it is still within reach in the ring, else in full.
    // ASCII text uses major 2 and other text major 3; Reader records only major 2 strings, which
    // is why the ring conditions here insist on ASCII.
    void String(std::string_view s) {
        std::string sanitized;
        if (!Utf8::Examine(s).valid) {
            sanitized = Utf8::Sanitize(s);
            // From here on s views the local copy, so the string has to be copied into own_ before
            // a view of it is kept in the ring.
            s = sanitized;
        }
        const bool ascii = Utf8::IsAscii(s);
        if (references_ && ascii && RingLength(s.size())) {
            const auto it = lastEntry_.find(s);
            if (it != lastEntry_.end()) {
                // The newest entry has number entries_ - 1, hence distance 1. A reference adds no
                // entry, so repeating a string does not move it forward in the ring.
                const uint32_t distance = entries_ - it->second;
                if (distance >= 1 && distance <= 19) {
                    data_.push_back(static_cast<uint8_t>(0xE0 + distance));
                    return;
                }
                // Distance must fit one byte. A string exactly 256 entries back is still in the
                // map but cannot be referenced, so it is written in full and recorded again.
                if (distance >= 20 && distance <= 255) {
                    data_.push_back(0xF8);
                    data_.push_back(static_cast<uint8_t>(distance));
                    return;
                }
            }
        }
        Header(ascii ? 2 : 3, s.size());
        data_.insert(data_.end(), s.begin(), s.end());
        if (references_ && ascii && RingLength(s.size())) {
            // A deque does not move its elements when it grows at the end, so the views in slots_
            // and lastEntry_ stay valid. Strings are kept here until the writer goes away, even
            // after they leave the ring.
            own_.emplace_back(s);
            const std::string_view kept = own_.back();
            const size_t slot = entries_ & 0xFF;
            if (!slots_[slot].empty()) {
                const auto old = lastEntry_.find(slots_[slot]);
                // Forgets the string that is losing its slot, but only if the map still points at
                // that very entry. With entries_ at 300, slot 44 held entry 44, and the map entry
                // goes if its number is 44. This must come before the slot is overwritten, since
                // the old view is the key for the lookup.
                if (old != lastEntry_.end() && old->second == entries_ - 256) lastEntry_.erase(old);
            }
            slots_[slot] = kept;
            lastEntry_[kept] = entries_;
            ++entries_;
        }
    }

    bool references_;
    std::vector<uint8_t> data_;
    std::array<std::string_view, 256> slots_{};
    // Total strings recorded so far, not a slot number; the low eight bits give the slot.
    uint32_t entries_ = 0;
    std::unordered_map<std::string_view, uint32_t> lastEntry_;
    std::deque<std::string> own_;
    std::vector<const void*> path_;
    std::string error_;
};

// Serves a single decode: the cursor, ring and budget all belong to one input, and the first
// failure ends the reading. The input bytes must outlive the reader, which holds only pointers to
// them.
class Reader {
public:
    Reader(const uint8_t* begin, const uint8_t* end)
        : begin_(begin), p_(begin), end_(end), budget_(static_cast<size_t>(end - begin)) {}

    // The top-level value, its place charged.
    bool ReadRoot(Value& out) { return Charge(budget_.Values(1), p_) && Read(out, 0); }

    // Reads one value at the cursor and recurses for containers and tags. Containers are assigned
    // to out only once complete, so a failure inside one leaves no half-filled container there.
    bool Read(Value& out, int depth) {
        if (p_ >= end_) return Fail(p_, "input ends where a value should start");
        const uint8_t* start = p_;
        const uint8_t h = *p_++;
        const uint8_t major = h >> 5;
        const uint8_t info = h & 0x1F;
        // Major 7 is split off before the argument is read, because its low five bits select
        // references, constants and floats rather than a length.
        if (major == 7) return Simple(h, out);
        bool indefinite = false;
        uint64_t arg = 0;
        if (info == 31) {
            indefinite = true;
            if (major == 0 || major == 1 || major == 6) return Fail(start, "indefinite length on a number or tag");
        } else if (!Argument(info, start, arg)) {
            return false;
        }
        switch (major) {
            case 0: out = Number(arg, false); return true;
            case 1: out = Number(arg, true); return true;
            case 2:
            case 3: {
                std::string_view raw;
                if (indefinite) {
                    // The bytes up to the first 0xFF are taken as the text itself. That byte never
                    // occurs in well-formed UTF-8, so it can serve as the end mark.
                    const uint8_t* stop = std::find(p_, end_, 0xFF);
                    if (stop == end_) return Fail(start, "indefinite string not closed");
                    raw = View(p_, static_cast<size_t>(stop - p_));
                    p_ = stop + 1;
                } else {
                    // Comparing the remaining size with arg as 64-bit numbers, before moving the
                    // cursor, keeps a huge length from pushing the pointer past the end.
                    if (static_cast<uint64_t>(end_ - p_) < arg) return Fail(p_, "input ends inside a string");
                    raw = View(p_, static_cast<size_t>(arg));
                    p_ += arg;
                }
                // Ill-formed UTF-8 may grow to three bytes per byte.
                if (!Charge(budget_.String(major == 3 ? raw.size() * 3 : raw.size()), start)) return false;
                if (major == 2) {
                    std::string text(raw);
                    for (char& c : text) {
                        // Replacing byte for byte keeps the length, so the result of the ring test
                        // does not depend on the replacement.
                        if (static_cast<unsigned char>(c) > 0x7F) c = '?';
                    }
                    if (RingLength(text.size())) {
                        // The ring needs its own copy because text is moved into the result just
                        // below.
                        own_.push_back(text);
                        slots_[slotIndex_] = own_.back();
                        slotIndex_ = (slotIndex_ + 1) & 0xFF;
                    }
                    out = Value(std::move(text));
                } else {
                    out = Value(Utf8::Examine(raw).valid ? std::string(raw) : Utf8::Sanitize(raw));
                }
                return true;
            }
            case 4: {
                if (depth >= CBOR::MaxDepth) return Fail(start, "nesting too deep");
                if (!Charge(budget_.Container(), start)) return false;
                auto list = std::make_shared<ArrayList>();
                if (indefinite) {
                    while (!AtBreak()) {
                        Value item;
                        if (!Charge(budget_.Values(1), p_) || !Read(item, depth + 1)) return false;
                        list->Add(std::move(item));
                    }
                } else {
                    // Room only for what the input and the budget can fill; places past it are
                    // charged one by one.
                    const uint64_t room =
                        std::min<uint64_t>({arg, static_cast<uint64_t>(end_ - p_), budget_.ValuesLeft()});
                    if (!Charge(budget_.Values(room), start)) return false;
                    list->Reserve(static_cast<size_t>(room));
                    for (uint64_t i = 0; i < arg; ++i) {
                        Value item;
                        if ((i >= room && !Charge(budget_.Values(1), p_)) || !Read(item, depth + 1)) return false;
                        list->Add(std::move(item));
                    }
                }
                out = Value(std::move(list));
                return true;
            }
            case 5: {
                if (depth >= CBOR::MaxDepth) return Fail(start, "nesting too deep");
                if (!Charge(budget_.Container(), start)) return false;
                auto table = std::make_shared<Hashtable>();
                uint64_t room = 0;
                if (!indefinite) {
                    // Halved because a pair takes at least two input bytes and two value places.
                    room = std::min<uint64_t>({arg, static_cast<uint64_t>(end_ - p_) / 2, budget_.ValuesLeft() / 2});
                    if (!Charge(budget_.Values(2 * room), start)) return false;
                    table->Reserve(static_cast<size_t>(room));
                }
                // An indefinite table leaves room at 0, so each of its pairs is charged as it
                // arrives. The end mark is looked for only where a key would start.
                for (uint64_t i = 0; indefinite ? !AtBreak() : i < arg; ++i) {
                    const uint8_t* keyAt = p_;
                    if (i >= room && !Charge(budget_.Values(2), p_)) return false;
                    Value key, value;
                    if (!Read(key, depth + 1)) return false;
                    // A key can be null through the null code or through a reference to an unused
                    // ring slot. The error points at the start of the key, not past it.
                    if (key.IsNull()) return Fail(keyAt, "table key is null");
                    if (!Read(value, depth + 1)) return false;
                    table->Set(std::move(key), std::move(value));
                }
                out = Value(std::move(table));
                return true;
            }
            case 6:
                // Tags are not part of the dialect; the tagged item is read as if untagged.
                if (depth >= CBOR::MaxDepth) return Fail(start, "nesting too deep");
                // Tags count towards the depth, so a long chain of them cannot recurse without
                // end.
                return Read(out, depth + 1);
        }
        return Fail(start, "unknown major type");
    }

    DecodeResult Result(Value v) const {
        return failed_ ? DecodeResult::Failure(errorAt_, reason_) : DecodeResult::Success(std::move(v));
    }

private:
    static std::string_view View(const uint8_t* p, size_t n) { return {reinterpret_cast<const char*>(p), n}; }

    bool Fail(const uint8_t* at, const char* why) {
        failed_ = true;
        errorAt_ = static_cast<size_t>(at - begin_);
        reason_ = why;
        return false;
    }

    // False, with the budget's reason, when a charge went past the budget.
    bool Charge(bool withinBudget, const uint8_t* at) {
        if (withinBudget) return true;
        failed_ = true;
        errorAt_ = static_cast<size_t>(at - begin_);
        reason_ = budget_.Reason();
        return false;
    }

    // True (and the 0xFF consumed) at the end of an indefinite-length container; running out of
    // input there is an error reported by the next Read.
    bool AtBreak() {
        if (p_ < end_ && *p_ == 0xFF) {
            ++p_;
            return true;
        }
        return false;
    }

    bool BigEndian(size_t bytes, uint64_t& v) {
        if (static_cast<size_t>(end_ - p_) < bytes) return Fail(p_, "input ends inside a value");
        v = 0;
        for (size_t i = 0; i < bytes; ++i) v = (v << 8) | p_[i];
        p_ += bytes;
        return true;
    }

    bool Argument(uint8_t info, const uint8_t* start, uint64_t& arg) {
        if (info < 24) {
            arg = info;
            return true;
        }
        if (info >= 28) return Fail(start, "reserved argument code");
        // Codes 24 to 27 give 1, 2, 4 and 8 bytes: code 26 shifts 1 by 2, which is 4.
        return BigEndian(size_t{1} << (info - 24), arg);
    }

    static Value Number(uint64_t arg, bool negative) {
        // The value is arg, or -1 - arg for negative integers.
        if (!negative) {
            // Picks the narrowest kind that holds the number: Int, then Long, then Double, which
            // may round, for magnitudes beyond 63 bits.
            if (arg <= 0x7FFFFFFF) return Value(static_cast<int32_t>(arg));
            if (arg <= 0x7FFFFFFFFFFFFFFF) return Value(static_cast<int64_t>(arg));
            return Value(static_cast<double>(arg));
        }
        // Widening before the subtraction avoids overflow: 0x7FFFFFFF gives -2147483648, the
        // smallest int32.
        if (arg <= 0x7FFFFFFF) return Value(static_cast<int32_t>(-1 - static_cast<int64_t>(arg)));
        if (arg <= 0x7FFFFFFFFFFFFFFF) return Value(-1 - static_cast<int64_t>(arg));
        return Value(-1.0 - static_cast<double>(arg));
    }

    // Expands a 16-bit float. Exponent 0 means no implied leading bit; otherwise 1024 is added for
    // it. For 0x3C00 the exponent is 15 and the mantissa 0, giving 1024 * 2^-10 = 1.0.
    static float HalfToFloat(uint16_t half) {
        const int exponent = (half >> 10) & 0x1F;
        const int mantissa = half & 0x3FF;
        float value;
        if (exponent == 0) {
            value = std::ldexp(static_cast<float>(mantissa), -24);
        } else if (exponent != 31) {
            value = std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
        } else {
            value = mantissa == 0 ? INFINITY : NAN;
        }
        return (half & 0x8000) ? -value : value;
    }

    // Each reference is its own copy (tree strings are values), so it is charged as one.
    bool Reference(uint32_t distance, Value& out) {
        // slotIndex_ is the next slot to fill, so distance 1 is the newest string. The unsigned
        // subtraction wraps and the mask brings it back: slot 0 minus 1 gives slot 255.
        const std::string_view s = slots_[(slotIndex_ - distance) & 0xFF];
        if (!Charge(budget_.String(s.size()), p_)) return false;
        // Ring strings have at least two characters, so an empty view can only mean a slot not yet
        // filled, which reads as null.
        out = s.empty() ? Value() : Value(std::string(s));
        return true;
    }

    bool Simple(uint8_t h, Value& out) {
        if (h >= 0xE0 && h <= 0xF3) return Reference(h - 0xE0, out);
        uint64_t bits;
        switch (h) {
            case 0xF4: out = Value(false); return true;
            case 0xF5: out = Value(true); return true;
            case 0xF8:
                // A reference code with its distance byte cut off at the end of input reads as
                // null instead of failing.
                if (p_ >= end_) {
                    out = Value();
                    return true;
                }
                ++p_;
                return Reference(p_[-1], out);
            case 0xF9:
                if (!BigEndian(2, bits)) return false;
                out = Value(HalfToFloat(static_cast<uint16_t>(bits)));
                return true;
            case 0xFA: {
                if (!BigEndian(4, bits)) return false;
                const uint32_t b32 = static_cast<uint32_t>(bits);
                float f;
                std::memcpy(&f, &b32, 4);
                out = Value(f);
                return true;
            }
            case 0xFB: {
                if (!BigEndian(8, bits)) return false;
                double d;
                std::memcpy(&d, &bits, 8);
                out = Value(d);
                return true;
            }
            // Covers the null code that Writer emits and every major 7 code without a case above.
            default: out = Value(); return true;
        }
    }

    const uint8_t* begin_;
    const uint8_t* p_;
    const uint8_t* end_;
    std::array<std::string_view, 256> slots_{};
    uint32_t slotIndex_ = 0;
    std::deque<std::string> own_;
    bool failed_ = false;
    size_t errorAt_ = 0;
    std::string reason_;
    DecodeBudget budget_;
};

}  // namespace

EncodeResult CBOR::Encode(const Value& value, bool stringReferences) {
    Writer writer(stringReferences);
    // On failure the bytes written so far are dropped with the writer.
    if (!writer.Write(value, 0)) return EncodeResult::Failure(writer.Error());
    return EncodeResult::Success(writer.Take());
}

DecodeResult CBOR::Decode(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return DecodeResult::Success(Value());
    Reader reader(bytes.data(), bytes.data() + bytes.size());
    Value v;
    // The returned flag can be ignored because the reader remembers a failure and Result checks
    // for it. Bytes after the first complete value are not examined.
    reader.ReadRoot(v);
    return reader.Result(std::move(v));
}
