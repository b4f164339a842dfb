/*
 * Converts data trees to binary property lists and back. Encoding first walks the tree to check it
 * and to fix the width of references, then writes the objects with children ahead of their
 * containers, followed by the offset table and a 32-byte trailer. Decoding starts from that
 * trailer and loads the offset table, after which objects are found by index and read either as
 * whole trees or piecemeal through the getters. A reader keeps its first error, a cache of short
 * strings and a budget that limits how far shared references can expand. Failed reads return null
 * or empty values, so the recorded error is what tells them from real ones.
 */
#include "foundation/data/Plist.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/Utf8.h"

namespace {

// Unix seconds of 2001-01-01 00:00:00 UTC, the epoch of property-list dates.
constexpr int64_t kEpoch2001 = 978307200;

// Builds one property list in memory. Nothing resets the buffers or the string map between runs,
// so a Writer serves for a single Encode call, and Plist::Encode makes a new one each time.
class Writer {
public:
    // Estimate has to pass before Add starts: it refuses trees that are too deep or hold
    // themselves, which Add would follow without end, and it supplies the object count that fixes
    // the reference width before the first container is written. `out` is assigned only on
    // success.
    bool Encode(const Value& root, std::vector<uint8_t>& out, std::string& error) {
        uint64_t objects = 0, strings = 0, stringsSize = 0;
        if (!Estimate(root, 0, objects, strings, stringsSize, error)) {
            return false;
        }
        // Sharing strings and skipping nulls can only lower the real count, so every index fits
        // the width chosen here. An estimate of 300 objects gives 2-byte references, even if fewer
        // than 256 are written in the end.
        refSize_ = objects < 0x100 ? 1 : objects < 0x10000 ? 2 : objects < 0x1000000 ? 3 : 4;
        // Only a starting size; the vector still grows if the objects and the offset table need
        // more.
        data_.reserve(static_cast<size_t>(stringsSize + 6 * objects + 64));
        const char* magic = "bplist00";
        data_.insert(data_.end(), magic, magic + 8);
        int64_t top;
        if (!Add(root, 0, top, error)) {
            return false;
        }
        const uint64_t tableOffset = data_.size();
        // The table begins after the last object, so its own position is larger than any offset
        // stored in it, and a width that holds it holds them all. With the table at 300, each
        // entry takes 2 bytes.
        const int offsetSize = tableOffset < 0x100 ? 1 : tableOffset < 0x10000 ? 2 : tableOffset < 0x1000000 ? 3 : 4;
        for (uint64_t o : offsets_) {
            BigEndian(o, offsetSize);
        }
        // The trailer must be exactly 32 bytes, because InitDecoder finds it by counting back from
        // the end: 6 zero bytes, the two widths, then object count, root index and table position
        // in 8 bytes each.
        for (int i = 0; i < 6; ++i) data_.push_back(0);
        data_.push_back(static_cast<uint8_t>(offsetSize));
        data_.push_back(static_cast<uint8_t>(refSize_));
        BigEndian(offsets_.size(), 8);
        BigEndian(static_cast<uint64_t>(top), 8);
        BigEndian(tableOffset, 8);
        out = std::move(data_);
        return true;
    }

private:
    static bool Unsupported(const Value& v, std::string& error) {
        error = "Not found type for: " + v.ToText();
        return false;
    }

    // Counts every table (once for itself and once per key), list, string and other value, before
    // sharing, so the estimate is never below the real object count.
    bool Estimate(const Value& v, int depth, uint64_t& objects, uint64_t& strings, uint64_t& size,
                  std::string& error) {
        // The root has depth 0. This test is also what ends the walk for a table or list that
        // contains itself.
        if (depth >= Plist::MaxDepth) {
            error = "nesting deeper than " + std::to_string(Plist::MaxDepth);
            return false;
        }
        ++objects;
        switch (v.GetKind()) {
            case Value::Kind::Table:
                for (const auto& e : *v.AsTable()) {
                    // Table keys must be strings. Add relies on this check and takes the key's
                    // text without testing its kind again.
                    if (!e.key.IsString()) {
                        error = "Not found type for: " + e.key.ToText() + " (table key)";
                        return false;
                    }
                    ++objects;
                    size += 4;
                    ++strings;
                    size += e.key.AsString().size();
                    if (!Estimate(e.value, depth + 1, objects, strings, size, error)) return false;
                }
                return true;
            case Value::Kind::List:
                for (const Value& item : *v.AsList()) {
                    size += 2;
                    if (!Estimate(item, depth + 1, objects, strings, size, error)) return false;
                }
                return true;
            case Value::Kind::String:
                ++strings;
                size += v.AsString().size();
                return true;
            case Value::Kind::Bytes:
                size += v.AsBytes()->size();
                return true;
            case Value::Kind::Null:
            case Value::Kind::Bool:
            case Value::Kind::Int:
            case Value::Kind::Long:
            case Value::Kind::Float:
            case Value::Kind::Double:
            case Value::Kind::Date: return true;
            // The kinds accepted above must match those Add can write; a new kind needs a case in
            // both switches.
            default: return Unsupported(v, error);
        }
    }

    // Writes the low `bytes` bytes of v, highest first, so 300 in 2 bytes becomes 01 2C. Higher
    // bits are dropped silently, so the caller must choose a width that fits.
    void BigEndian(uint64_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) data_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }

    // Registers the next byte to be written as the start of a new object and returns its index.
    // Call it directly before the object's marker and after its children are written; otherwise
    // the recorded offset would point at a child's bytes.
    int64_t Begin() {
        offsets_.push_back(data_.size());
        return static_cast<int64_t>(offsets_.size() - 1);
    }

    // An integer body without its own object: 1, 2 or 4 bytes unsigned, else 8 bytes signed.
    void IntBody(int64_t v) {
        // The low half of the marker is the power of two of the width: 200 becomes 10 C8, 300
        // becomes 11 01 2C, and -1 becomes 13 followed by eight FF bytes. The 4-byte form stops at
        // 0x7FFFFFFF because Read takes 4-byte integers as signed and would turn 3000000000
        // negative.
        if (v >= 0 && v <= 0xFF) {
            data_.push_back(0x10);
            BigEndian(static_cast<uint64_t>(v), 1);
        } else if (v >= 0 && v <= 0xFFFF) {
            data_.push_back(0x11);
            BigEndian(static_cast<uint64_t>(v), 2);
        } else if (v >= 0 && v <= 0x7FFFFFFF) {
            data_.push_back(0x12);
            BigEndian(static_cast<uint64_t>(v), 4);
        } else {
            // Other readers take 4-byte integers as unsigned: negative and large values go in 8.
            data_.push_back(0x13);
            BigEndian(static_cast<uint64_t>(v), 8);
        }
    }

    // The low four bits hold counts up to 14; the value 15 announces that an integer body with the
    // real count follows. A list of 3 items starts with A3, and 20 bytes of data start with 4F 10
    // 14.
    void Count(uint8_t kind, uint64_t count) {
        if (count < 15) {
            data_.push_back(static_cast<uint8_t>(kind | count));
        } else {
            data_.push_back(static_cast<uint8_t>(kind | 0x0F));
            IntBody(static_cast<int64_t>(count));
        }
    }

    // References have the one width stated in the trailer, so refSize_ must not change once Add
    // has begun.
    void Ref(int64_t index) { BigEndian(static_cast<uint64_t>(index), static_cast<int>(refSize_)); }

    // Writes a string object, or returns the index of an equal one written earlier. Table keys and
    // string values share the same map, so a key repeated across many tables is stored once.
    int64_t AddString(const std::string& raw) {
        // Invalid UTF-8 is repaired first and the result is examined again, because the unit count
        // and the ASCII flag must describe the text that is written, not the raw input.
        const std::string s = Utf8::Examine(raw).valid ? raw : Utf8::Sanitize(raw);
        const Utf8::Scan scan = Utf8::Examine(s);
        // Only strings under 256 UTF-16 units are looked up and remembered; longer ones are
        // written again at each use.
        const bool shared = scan.units < 256;
        if (shared) {
            const auto it = usedStrings_.find(s);
            if (it != usedStrings_.end()) return it->second;
        }
        const int64_t index = Begin();
        if (scan.ascii) {
            Count(0x50, s.size());
            data_.insert(data_.end(), s.begin(), s.end());
        } else {
            // The count is in UTF-16 units, not bytes or characters: a character above 0xFFFF
            // takes two units.
            Count(0x60, scan.units);
            size_t i = 0;
            while (i < s.size()) {
                const uint32_t cp = Utf8::Next(s, i);
                if (cp >= 0x10000) {
                    // Splits the code point into a surrogate pair. For U+1F600 the remainder is
                    // 0xF600, whose upper bits 0x3D give D83D and whose lower ten bits 0x200 give
                    // DE00.
                    BigEndian(0xD800 + ((cp - 0x10000) >> 10), 2);
                    BigEndian(0xDC00 + ((cp - 0x10000) & 0x3FF), 2);
                } else {
                    BigEndian(cp, 2);
                }
            }
        }
        if (shared) usedStrings_.emplace(s, index);
        return index;
    }

    // Writes v and sets `index` to its object. A container stores the indexes of its parts, so
    // these are written first and the root ends up as the last object. Depth is not checked here,
    // since Estimate has done so.
    bool Add(const Value& v, int depth, int64_t& index, std::string& error) {
        switch (v.GetKind()) {
            // Reached only for a null root, because lists and tables leave out their null items
            // below.
            case Value::Kind::Null: index = Begin(); data_.push_back(0x00); return true;
            case Value::Kind::Bool: index = Begin(); data_.push_back(v.AsBool() ? 0x09 : 0x08); return true;
            case Value::Kind::Int: index = Begin(); IntBody(v.AsInt()); return true;
            case Value::Kind::Long: index = Begin(); IntBody(v.AsLong()); return true;
            case Value::Kind::Float:
            case Value::Kind::Double: {
                // Floats are widened to 8 bytes, so a float comes back from the reader as a
                // double.
                const double d = v.IsFloat() ? static_cast<double>(v.AsFloat()) : v.AsDouble();
                uint64_t bits;
                std::memcpy(&bits, &d, 8);
                index = Begin();
                data_.push_back(0x23);
                BigEndian(bits, 8);
                return true;
            }
            case Value::Kind::Date: {
                // Whole seconds, rounded down.
                const int64_t micros = v.AsDate().UnixMicroseconds() - kEpoch2001 * DateTime::MicrosPerSecond;
                // Plain division would round towards zero. One microsecond before the epoch must
                // give -1, and does: (1 + 999999) / 1000000 is 1, then negated.
                const int64_t seconds = micros >= 0 ? micros / DateTime::MicrosPerSecond
                                                    : -((-micros + DateTime::MicrosPerSecond - 1) / DateTime::MicrosPerSecond);
                const double d = static_cast<double>(seconds);
                uint64_t bits;
                std::memcpy(&bits, &d, 8);
                index = Begin();
                data_.push_back(0x33);
                BigEndian(bits, 8);
                return true;
            }
            case Value::Kind::Bytes: {
                const ByteArray& bytes = *v.AsBytes();
                index = Begin();
                Count(0x40, bytes.size());
                data_.insert(data_.end(), bytes.begin(), bytes.end());
                return true;
            }
            case Value::Kind::String: index = AddString(v.AsString()); return true;
            case Value::Kind::List: {
                std::vector<int64_t> refs;
                for (const Value& item : *v.AsList()) {
                    // Null items are dropped, so later items move up: a list of 1, null, 2 is read
                    // back as 1, 2.
                    if (item.IsNull()) continue;
                    int64_t child;
                    if (!Add(item, depth + 1, child, error)) return false;
                    refs.push_back(child);
                }
                index = Begin();
                Count(0xA0, refs.size());
                for (int64_t r : refs) Ref(r);
                return true;
            }
            case Value::Kind::Table: {
                const Hashtable& table = *v.AsTable();
                std::vector<int64_t> keys, values;
                for (const auto& e : table) {
                    // An entry with a null value is left out together with its key, which is
                    // therefore not written either.
                    if (e.value.IsNull()) continue;
                    int64_t child;
                    if (!Add(e.value, depth + 1, child, error)) return false;
                    keys.push_back(AddString(e.key.AsString()));
                    values.push_back(child);
                }
                index = Begin();
                // The form follows the table's full count, including entries skipped for null.
                // Fifteen entries with one null are written as DF 10 0E, a longer form for 14 that
                // Locate reads just the same. In the short form keys.size() cannot exceed 14, so
                // it never spills into the kind bits.
                if (table.Count() < 15) {
                    data_.push_back(static_cast<uint8_t>(0xD0 | keys.size()));
                } else {
                    data_.push_back(0xDF);
                    IntBody(static_cast<int64_t>(keys.size()));
                }
                // All key references come first, then all value references in the same order; the
                // reader pairs them by position.
                for (int64_t k : keys) Ref(k);
                for (int64_t r : values) Ref(r);
                return true;
            }
            default: return Unsupported(v, error);
        }
    }

    std::vector<uint8_t> data_;
    // offsets_[i] is the position in data_ where object i starts; it becomes the offset table.
    std::vector<uint64_t> offsets_;
    size_t refSize_ = 1;
    // Repaired text of each short string already written, mapped to its object index.
    std::unordered_map<std::string, int64_t> usedStrings_;
};

}  // namespace

EncodeResult Plist::Encode(const Value& value) {
    Writer writer;
    std::vector<uint8_t> out;
    std::string error;
    if (!writer.Encode(value, out, error)) return EncodeResult::Failure(std::move(error));
    return EncodeResult::Success(std::move(out));
}

DecodeResult Plist::Decode(std::span<const uint8_t> bytes) {
    // Input with no room for anything besides a trailer counts as an empty document: it succeeds
    // with null instead of failing.
    if (bytes.size() <= 32) {
        return DecodeResult::Success(Value());
    }
    Plist reader(bytes);
    if (!reader.Valid()) {
        return DecodeResult::Failure(reader.ErrorPosition(), reader.Error());
    }
    Value v = reader.Decode();
    // A null result may be a real null or a failed read, so only the recorded error decides
    // between success and failure.
    if (!reader.error_.empty()) {
        return DecodeResult::Failure(reader.errorAt_, reader.error_);
    }
    return DecodeResult::Success(std::move(v));
}

Plist::Plist(std::span<const uint8_t> bytes) : data_(bytes) {
    if (bytes.size() > 32) {
        valid_ = InitDecoder();
    }
}

// Keeps the first reason and position, since later failures are often only its consequences.
// Always returns false so that checks can return it directly. While an error is recorded, Read
// gives null for any list or table that has items.
bool Plist::Fail(size_t at, const std::string& why) {
    if (error_.empty()) {
        error_ = why;
        errorAt_ = at;
    }
    return false;
}

// Reads a big-endian number of `width` bytes; 01 2C gives 300. The position is compared with the
// size before subtracting, as the unsigned difference would otherwise wrap round and let the read
// through. On failure v is left as it was.
bool Plist::ReadUInt(size_t at, size_t width, uint64_t& v) {
    if (at > data_.size() || data_.size() - at < width) {
        return Fail(at, "reference outside the input");
    }
    v = 0;
    for (size_t i = 0; i < width; ++i) v = (v << 8) | data_[at + i];
    return true;
}

// Loads the trailer and the offset table. Once it succeeds, each offset lies before the trailer,
// the root index is in range and object indexes fit int32_t; Locate and ReadRef depend on this.
bool Plist::InitDecoder() {
    const size_t trailer = data_.size() - 32;
    const size_t offsetSize = data_[trailer + 6];
    refSize_ = data_[trailer + 7];
    uint64_t count, root, tableOffset;
    // These three reads cannot run past the end, because the constructor calls this only for more
    // than 32 bytes.
    ReadUInt(trailer + 8, 8, count);
    ReadUInt(trailer + 16, 8, root);
    ReadUInt(trailer + 24, 8, tableOffset);
    // Only the low 32 bits of each field count.
    count &= 0xFFFFFFFF;
    root &= 0xFFFFFFFF;
    tableOffset &= 0xFFFFFFFF;
    // The widths are checked first because the next test divides by offsetSize.
    if (offsetSize < 1 || offsetSize > 8 || refSize_ < 1 || refSize_ > 8) {
        return Fail(trailer + 6, "bad offset or reference width");
    }
    // Dividing the room avoids an overflowing product. With the trailer at 100, the table at 90
    // and 2-byte entries, at most 5 objects are accepted. This also bounds the resize below by the
    // input's size.
    if (tableOffset > trailer || (trailer - tableOffset) / offsetSize < count) {
        return Fail(trailer + 24, "offset table outside the input");
    }
    if (count == 0 || root >= count || count > 0x7FFFFFFF) {
        return Fail(trailer + 16, "root object outside the offset table");
    }
    offsets_.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < offsets_.size(); ++i) {
        ReadUInt(static_cast<size_t>(tableOffset + i * offsetSize), offsetSize, offsets_[i]);
        if (offsets_[i] >= trailer) {
            return Fail(static_cast<size_t>(tableOffset + i * offsetSize), "object offset outside the input");
        }
    }
    rootObject_ = static_cast<int32_t>(root);
    return true;
}

// Reads an object's marker and, for kinds that carry a count, its length, and sets `body` to the
// first byte after them. It does not check that the body fits the input; each caller must do so
// with its own item size.
bool Plist::Locate(int32_t index, Object& object) {
    if (!valid_ || index < 0 || static_cast<size_t>(index) >= offsets_.size()) {
        return Fail(data_.size(), "object index outside the offset table");
    }
    size_t at = static_cast<size_t>(offsets_[static_cast<size_t>(index)]);
    object.marker = data_[at];
    object.count = object.marker & 0x0F;
    at += 1;
    const uint8_t kind = object.marker & 0xF0;
    const bool counted = kind == 0x40 || kind == 0x50 || kind == 0x60 || kind == 0xA0 || kind == 0xD0;
    // A count of 15 means an integer object with the real count comes next. For DF 11 01 2C the
    // width is 2, the count 300, and the body starts 4 bytes after the marker's position.
    if (counted && object.count == 0x0F) {
        if (at >= data_.size()) return Fail(at, "length outside the input");
        const uint8_t lengthMarker = data_[at];
        const size_t width = size_t{1} << (lengthMarker & 0x0F);
        if ((lengthMarker & 0xF0) != 0x10 || width > 8) return Fail(at, "bad length object");
        if (!ReadUInt(at + 1, width, object.count)) return false;
        at += 1 + width;
    }
    object.body = at;
    return true;
}

// Keeps the index within the offset table, so a reference that passes can go straight to Locate
// and is never negative, which the getters rely on to tell a found entry from -1.
bool Plist::ReadRef(size_t at, int32_t& index) {
    uint64_t v;
    if (!ReadUInt(at, refSize_, v)) return false;
    if (v >= offsets_.size()) return Fail(at, "reference outside the offset table");
    index = static_cast<int32_t>(v);
    return true;
}

// Reads an object and all it refers to. Damaged structure is recorded through Fail, whereas an
// unknown marker or a number of unsupported width just gives null, and the rest of the tree is
// still read.
Value Plist::Read(int32_t index, int depth) {
    Object o;
    if (!budget_.Values(1)) {
        Fail(0, budget_.Reason());
        return Value();
    }
    if (!Locate(index, o)) return Value();
    const uint8_t kind = o.marker & 0xF0;
    const size_t at = o.body;
    switch (kind) {
        case 0x00:
            // 0x09 alone is true; 0x08 and the other non-zero markers of this kind read as false,
            // and 0x00 is null.
            if (o.marker == 0x09) return Value(true);
            if (o.marker >= 0x01 && o.marker <= 0x0F) return Value(false);
            return Value();
        case 0x10: {
            const size_t width = size_t{1} << (o.marker & 0x0F);
            if (width > 16) return Value();
            uint64_t v;
            if (width == 16) {
                // Unsigned 128-bit: only values beyond the signed 64-bit range are written so.
                uint64_t high;
                if (!ReadUInt(at, 8, high) || !ReadUInt(at + 8, 8, v)) return Value();
                // The upper half is scaled by 2^64, so a high part of 1 with a low part of 0 gives
                // 18446744073709551616. Precision is that of a double.
                return Value(static_cast<double>(v) + std::ldexp(static_cast<double>(high), 64));
            }
            if (!ReadUInt(at, width, v)) return Value();
            if (width < 8) {
                // The low 32 bits as a signed integer: the system's older writer put negative
                // integers in 4 bytes, so FF FF FF FF is -1 (1- and 2-byte forms are never
                // negative this way).
                return Value(static_cast<int32_t>(static_cast<uint32_t>(v)));
            }
            const int64_t s = static_cast<int64_t>(v);
            // Values that fit 32 bits become Int whatever their stored width, so a -1 that the
            // writer put in 8 bytes comes back as Int and not Long.
            if (s >= INT32_MIN && s <= INT32_MAX) return Value(static_cast<int32_t>(s));
            return Value(s);
        }
        case 0x20: {
            uint64_t bits;
            if (o.marker == 0x22) {
                if (!ReadUInt(at, 4, bits)) return Value();
                const uint32_t b32 = static_cast<uint32_t>(bits);
                float f;
                std::memcpy(&f, &b32, 4);
                return Value(static_cast<double>(f));
            }
            if (o.marker == 0x23) {
                if (!ReadUInt(at, 8, bits)) return Value();
                double d;
                std::memcpy(&d, &bits, 8);
                return Value(d);
            }
            return Value();
        }
        case 0x30: {
            if (o.marker != 0x33) return Value();
            uint64_t bits;
            if (!ReadUInt(at, 8, bits)) return Value();
            double seconds;
            std::memcpy(&seconds, &bits, 8);
            // Beyond about 290,000 years the instant has no microsecond form.
            if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e12) return Value();
            // At the limit above the product is 9.0e18 and the epoch adds less than 1.0e15, so the
            // sum stays under the int64_t maximum of about 9.22e18.
            const int64_t micros = static_cast<int64_t>(std::llround(seconds * 1e6));
            return Value(DateTime(micros + kEpoch2001 * DateTime::MicrosPerSecond, DateTime::Kind::Local));
        }
        case 0x40: {
            // The count comes from the input and may be close to 2^64, so it is compared with the
            // bytes left; adding it to the position could wrap.
            if (at > data_.size() || data_.size() - at < o.count) {
                Fail(at, "data outside the input");
                return Value();
            }
            if (!budget_.Bytes(o.count)) {
                Fail(at, budget_.Reason());
                return Value();
            }
            return Value(std::make_shared<ByteArray>(data_.begin() + static_cast<std::ptrdiff_t>(at),
                                                     data_.begin() + static_cast<std::ptrdiff_t>(at + o.count)));
        }
        case 0x50:
        case 0x60: {
            std::string text = GetString(index);
            if (!budget_.String(text.size())) {
                Fail(at, budget_.Reason());
                return Value();
            }
            return Value(std::move(text));
        }
        case 0xA0: {
            // References may form a loop, such as a list that holds itself; the depth limit ends
            // the recursion there.
            if (depth >= MaxDepth) {
                Fail(at, "nesting too deep");
                return Value();
            }
            // With 10 bytes left and 2-byte references, at most 5 items are possible. The position
            // can lie past the end after a long length object, hence the min.
            if (o.count > (data_.size() - std::min(at, data_.size())) / refSize_) {
                Fail(at, "references outside the input");
                return Value();
            }
            // The room is charged before it is taken: nested containers reached through shared
            // references would otherwise each reserve before any of their values is charged.
            if (!budget_.Container() || !budget_.Values(o.count)) {
                Fail(at, budget_.Reason());
                return Value();
            }
            auto list = std::make_shared<ArrayList>();
            list->Reserve(static_cast<size_t>(o.count));
            for (uint64_t i = 0; i < o.count; ++i) {
                int32_t child;
                if (!ReadRef(static_cast<size_t>(at + i * refSize_), child)) return Value();
                list->Add(Read(child, depth + 1));
                // The null returned for a failed child looks like a real null, so the error is
                // tested before going on.
                if (!error_.empty()) return Value();
            }
            return Value(std::move(list));
        }
        case 0xD0: {
            if (depth >= MaxDepth) {
                Fail(at, "nesting too deep");
                return Value();
            }
            // Each entry needs two references, so 10 bytes left with 2-byte references allow 2
            // entries. Passing this also keeps 2 * o.count below from overflowing.
            if (o.count > (data_.size() - std::min(at, data_.size())) / refSize_ / 2) {
                Fail(at, "references outside the input");
                return Value();
            }
            if (!budget_.Container() || !budget_.Values(2 * o.count)) {
                Fail(at, budget_.Reason());
                return Value();
            }
            auto table = std::make_shared<Hashtable>();
            table->Reserve(static_cast<size_t>(o.count));
            for (uint64_t i = 0; i < o.count; ++i) {
                int32_t keyIndex, valueIndex;
                const size_t keyAt = static_cast<size_t>(at + i * refSize_);
                // Entry i has its key at position i and its value o.count places later: with 3
                // entries of 1-byte references, keys are at 0 to 2 and values at 3 to 5.
                if (!ReadRef(keyAt, keyIndex) ||
                    !ReadRef(static_cast<size_t>(at + (o.count + i) * refSize_), valueIndex)) {
                    return Value();
                }
                Object key;
                if (!Locate(keyIndex, key)) return Value();
                // The kind is tested here because GetString returns an empty string for other
                // kinds without recording an error, which would pass as an empty key.
                if ((key.marker & 0xF0) != 0x50 && (key.marker & 0xF0) != 0x60) {
                    Fail(keyAt, "table key is not a string");
                    return Value();
                }
                std::string name = GetString(keyIndex);
                if (!budget_.String(name.size())) {
                    Fail(keyAt, budget_.Reason());
                    return Value();
                }
                Value value = Read(valueIndex, depth + 1);
                if (!error_.empty()) return Value();
                table->Set(std::move(name), std::move(value));
            }
            return Value(std::move(table));
        }
        default: return Value();
    }
}

// Each call starts a new budget, so separate getter calls do not use up one another's. A negative
// index does not mean the root here: it records a failure and gives null.
Value Plist::GetValue(int32_t index) {
    // Every value of a tree without shared containers sits behind its own reference (or is the
    // root), and a reference takes at least one byte; many more values than bytes means objects
    // referenced over and over, which would expand without bound.
    budget_ = DecodeBudget(data_.size());
    return Read(index, 0);
}

// Gives an object's text as UTF-8, or an empty string when it is not a string or does not fit the
// input. Only the latter records an error.
std::string Plist::GetString(int32_t index) {
    const auto cached = strings_.find(index);
    if (cached != strings_.end()) return cached->second;
    Object o;
    if (!Locate(index, o)) return "";
    const size_t at = o.body;
    std::string text;
    if ((o.marker & 0xF0) == 0x50) {
        if (at > data_.size() || data_.size() - at < o.count) {
            Fail(at, "string outside the input");
            return "";
        }
        text.assign(reinterpret_cast<const char*>(data_.data() + at), static_cast<size_t>(o.count));
        for (char& c : text) {
            // This form is meant to hold ASCII only; replacing other bytes one for one keeps the
            // result valid UTF-8 and its length unchanged.
            if (static_cast<unsigned char>(c) > 0x7F) c = '?';
        }
    } else if ((o.marker & 0xF0) == 0x60) {
        // The count is in 2-byte units, so the bytes left are halved before comparing.
        if (at > data_.size() || (data_.size() - at) / 2 < o.count) {
            Fail(at, "string outside the input");
            return "";
        }
        text = Utf8::FromUtf16BigEndian(data_.data() + at, static_cast<size_t>(o.count));
    } else {
        return "";
    }
    // Failed reads have returned by now, so only decoded text is cached. Longer strings are
    // decoded anew on each request.
    if (o.count < 256) strings_.emplace(index, text);
    return text;
}

// Lists a table's entries without reading the values, which stay as object indexes for the other
// getters. A negative index means the root. A key that is not a string gives an entry with an
// empty name, where Read would fail the whole table.
std::vector<Plist::KeyValue> Plist::GetDict(int32_t index) {
    if (index < 0) index = rootObject_;
    std::vector<KeyValue> entries;
    Object o;
    if (!Locate(index, o) || (o.marker & 0xF0) != 0xD0) return entries;
    if (o.count > (data_.size() - std::min(o.body, data_.size())) / refSize_ / 2) {
        Fail(o.body, "references outside the input");
        return entries;
    }
    for (uint64_t i = 0; i < o.count; ++i) {
        int32_t k, v;
        if (!ReadRef(static_cast<size_t>(o.body + i * refSize_), k) ||
            !ReadRef(static_cast<size_t>(o.body + (o.count + i) * refSize_), v)) {
            // A bad reference discards the entries gathered so far, so callers never get part of a
            // table.
            return {};
        }
        entries.push_back(KeyValue{GetString(k), v});
    }
    return entries;
}

// The list counterpart of GetDict: it returns the items' object indexes unread, and an empty
// vector for any other kind.
std::vector<int32_t> Plist::GetArray(int32_t index) {
    if (index < 0) index = rootObject_;
    std::vector<int32_t> items;
    Object o;
    if (!Locate(index, o) || (o.marker & 0xF0) != 0xA0) return items;
    if (o.count > (data_.size() - std::min(o.body, data_.size())) / refSize_) {
        Fail(o.body, "references outside the input");
        return items;
    }
    for (uint64_t i = 0; i < o.count; ++i) {
        int32_t child;
        if (!ReadRef(static_cast<size_t>(o.body + i * refSize_), child)) return {};
        items.push_back(child);
    }
    return items;
}

TablePtr Plist::GetHashtable(int32_t index) {
    if (index < 0) index = rootObject_;
    return GetValue(index).AsTable();
}

ListPtr Plist::GetArrayList(int32_t index) { return GetValue(index).AsList(); }

int64_t Plist::GetInt(int32_t index) {
    const Value v = GetValue(index);
    if (v.IsInt()) return v.AsInt();
    if (v.IsLong()) return v.AsLong();
    // Read gives doubles for stored reals and for 16-byte integers, so both end here. Kinds that
    // are not numbers give 0.
    if (v.IsDouble()) return HashtableExtensions::TruncateToLong(v.AsDouble());
    return 0;
}

double Plist::GetNumber(int32_t index) {
    const Value v = GetValue(index);
    return v.IsNumber() ? v.NumberAsDouble() : 0.0;
}

bool Plist::GetBool(int32_t index) { return GetValue(index).AsBool(); }

Value Plist::GetDate(int32_t index) {
    Value v = GetValue(index);
    return v.IsDate() ? v : Value();
}

ByteArrayPtr Plist::GetData(int32_t index) { return GetValue(index).AsBytes(); }

// Returns the value's object index, or -1 when the key is absent. The first match wins if a key
// occurs twice.
int32_t Plist::Find(const std::string& key, const std::vector<KeyValue>& dict) {
    for (const auto& kv : dict) {
        if (kv.Key == key) return kv.Value;
    }
    return -1;
}

std::vector<Plist::KeyValue> Plist::GetDict(const std::string& key, const std::vector<KeyValue>& dict) {
    const int32_t i = Find(key, dict);
    // The missing case must be caught here: passing -1 on to GetDict would return the root's
    // entries. GetArray below has the same need.
    return i < 0 ? std::vector<KeyValue>{} : GetDict(i);
}

std::vector<int32_t> Plist::GetArray(const std::string& key, const std::vector<KeyValue>& dict) {
    const int32_t i = Find(key, dict);
    return i < 0 ? std::vector<int32_t>{} : GetArray(i);
}

std::string Plist::GetString(const std::string& key, const std::vector<KeyValue>& dict) {
    const int32_t i = Find(key, dict);
    return i < 0 ? std::string() : GetString(i);
}

int64_t Plist::GetInt(const std::string& key, const std::vector<KeyValue>& dict) {
    const int32_t i = Find(key, dict);
    // Without this test a missing key would reach Locate as index -1 and record an error, although
    // absence is an ordinary case that gives the default. The other keyed getters do likewise.
    return i < 0 ? 0 : GetInt(i);
}

double Plist::GetNumber(const std::string& key, const std::vector<KeyValue>& dict) {
    const int32_t i = Find(key, dict);
    return i < 0 ? 0.0 : GetNumber(i);
}

bool Plist::GetBool(const std::string& key, const std::vector<KeyValue>& dict) {
    const int32_t i = Find(key, dict);
    return i >= 0 && GetBool(i);
}

Value Plist::GetDate(const std::string& key, const std::vector<KeyValue>& dict) {
    const int32_t i = Find(key, dict);
    return i < 0 ? Value() : GetDate(i);
}

ByteArrayPtr Plist::GetData(const std::string& key, const std::vector<KeyValue>& dict) {
    const int32_t i = Find(key, dict);
    return i < 0 ? nullptr : GetData(i);
}
