/*
 * Turns a Value tree into a compact tagged byte stream and back. After a six-byte header comes one
 * root value: a tag byte, or a kind with a packed count, then its data, with containers recursing
 * through Add and Get. data_ is the output, input_ the source, and index_ the cursor in either
 * direction. Strings written in full are numbered in order of appearance and repeats are stored as
 * those numbers, so writer and reader must number them alike. Writing keeps its first failure in
 * failed_ and stops; reading throws DecodeFailure, which Decode turns into a result.
 */
#include "foundation/prefs/BinMsg.h"

#include "foundation/data/Utf8.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Seconds from the Unix epoch to 1980-01-01 00:00:00 UTC, the epoch of stored dates.
constexpr int64_t kEpoch1980 = 315532800;

// Only ever thrown and caught inside Decode.
struct DecodeFailure {
    // Byte offset into the whole input, header included, so the root value's tag is at 6.
    size_t position;
    std::string reason;
};

// Tags below 32 (see the value tag table of the format).
enum Tag : uint8_t {
    // These numbers are what the stream holds, shared by Add and Get, so changing one makes
    // existing data read differently.
    TagNull = 0,
    TagTrue = 1,
    TagFalse = 2,
    // The writer does not use this tag or the next three: AddInt stores integers under TagInt8Bit,
    // TagInt16Bit and TagInt32Bit. Get still reads them, as 32-bit integers.
    TagByte = 3,
    TagChar = 4,
    TagInt16 = 5,
    TagUInt16 = 6,
    TagInt8Bit = 7,
    TagInt16Bit = 8,
    TagInt32Bit = 9,
    TagUInt32Short = 10,
    TagUInt32 = 11,
    TagInt64 = 12,
    TagUInt64 = 13,
    TagFloat = 14,
    TagDouble = 15,
    TagDate = 16,
    TagVector2 = 17,
    TagVector3 = 18,
    TagVector4 = 19,
    TagColor = 20,
    TagColor32 = 21,
    TagRect = 22,
    TagOther = 23,
    TagRecordReference = 24,
    TagRecord = 25,
    TagStringReferenceLong = 27,
    // The tag's low two bits carry bits 8 and 9 of the string number, so these four tags with one
    // more byte reach numbers 0 to 1023.
    TagStringReference = 28,  // 28 to 31
};

// Counted kinds, bits 7-5 of the first byte.
enum CountedKind : uint8_t {
    // The low five bits of the same byte start the count (see GetCount). The lowest kind is 32,
    // which is why a first byte below 32 can only be a plain tag.
    KindAscii = 0x20,
    KindUnicode = 0x40,
    KindArray = 0x60,
    KindList = 0x80,
    KindTypedList = 0xA0,
    KindTable = 0xC0,
    KindTypedTable = 0xE0,
};

// Element codes after an array's count that are not plain type codes.
enum ArrayCode : uint8_t {
    ArrayAny = 0,
    ArrayBools = 1,
    ArrayBytes = 3,
    ArrayInts = 9,
    ArrayFloats = 14,
    ArrayVector2s = 17,
    ArrayVector3s = 18,
    ArrayVector4s = 19,
    ArrayColors = 20,
    ArrayColor32s = 21,
    // Codes 33 to 35 mean two to four dimensions. 34 has no name here, but GetArray tests the
    // range, so it is read as well.
    Array2D = 33,
    Array4D = 35,
    ArrayQueue = 39,
    ArrayStack = 40,
    ArrayStrings = 48,
};

// The string as UTF-16 units, which is what the format counts and encodes one by one.
void ToUnits(std::string_view s, std::vector<uint16_t>& units) {
    units.clear();
    for (size_t i = 0; i < s.size();) {
        // Ill-formed UTF-8 reads as U+FFFD, so every input string has one definite form.
        const uint32_t cp = Utf8::Next(s, i);
        if (cp >= 0x10000) {
            // A code point above U+FFFF splits into a surrogate pair: U+1F600 less 0x10000 is
            // 0xF600, whose upper ten bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
            units.push_back(static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(cp));
        }
    }
}

// A surrogate without its partner has no UTF-8 form; it becomes U+FFFD (still one unit).
std::string FromUnits(const std::vector<uint16_t>& units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const uint32_t u = units[i];
        // The bound on i + 1 is tested before the next unit is looked at, so a high surrogate in
        // last place falls through to the lone case.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Reverses the split in ToUnits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200,
            // which is 0x1F600. The extra step of i skips the low half, which would otherwise be
            // appended again as a lone surrogate.
            Utf8::Append(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            Utf8::Append(out, u);  // a lone surrogate becomes U+FFFD
        }
    }
    return out;
}

// Moves a finished array into shared ownership. The decay strips references and const from the
// deduced type, so make_shared builds the plain array type.
template <class T>
Value Shared(T&& array) {
    return Value(std::make_shared<std::decay_t<T>>(std::forward<T>(array)));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Public entry points

EncodeResult BinMsg::Encode(const Value& o, int estimateSize) {
    // A new codec for each call starts with an empty string table; EncodeValue resets the counters
    // but does not clear usedStrings_.
    BinMsg codec;
    if (!codec.EncodeValue(o, estimateSize)) {
        return EncodeResult::Failure(std::move(codec.failure_));
    }
    return EncodeResult::Success(std::move(codec.data_));
}

// Malformed input comes back as a Failure with the byte offset where reading stopped or where the
// bad item began, depending on which Error overload raised it.
DecodeResult BinMsg::Decode(std::span<const uint8_t> bytes) {
    // Six header bytes and one tag are the least a value can take. Anything shorter, empty input
    // included, counts as a successful null and not as a failure.
    if (bytes.size() < 7) {
        return DecodeResult::Success(Value());
    }
    // Declared outside the try block so that the bad_alloc handler can still read how far index_
    // got.
    BinMsg codec;
    try {
        return DecodeResult::Success(codec.DecodeValue(bytes));
    } catch (const DecodeFailure& failure) {
        return DecodeResult::Failure(failure.position, failure.reason);
    } catch (const std::bad_alloc&) {
        return DecodeResult::Failure(codec.index_, "out of memory");
    }
}

// Adler-32: a is one plus the sum of the bytes, b the sum of all values a takes. For the single
// byte 0x61, a and b both become 98, giving 0x00620062. With no bytes to sum the result is 1.
uint32_t BinMsg::Adler32(std::span<const uint8_t> data, size_t offset, size_t length) {
    const size_t end = std::min(length, data.size());
    uint32_t a = 1;
    uint32_t b = 0;
    // 5552 bytes is the longest run whose sums cannot overflow 32 bits before the modulus.
    constexpr size_t kRun = 5552;
    for (size_t i = offset; i < end;) {
        const size_t runEnd = std::min(end, i + kRun);
        for (; i < runEnd; ++i) {
            a += data[i];
            b += a;
        }
        // Both sums carry over into the next run, so reducing them here changes nothing in the
        // final remainder; it only makes room for another run.
        a %= MOD_ADLER;
        b %= MOD_ADLER;
    }
    return (b << 16) | a;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool BinMsg::EncodeValue(const Value& o, int estimateSize) {
    // The estimate sizes just the first buffer, since Reserve grows it later; small or negative
    // estimates are raised to 256. The zero fill matters: header bytes 2 to 5 are not set again
    // and keep their zeros from here.
    data_.assign(static_cast<size_t>(std::max(estimateSize, 256)) + 256, 0);
    index_ = 6;
    stringCounter_ = 0;
    objectCounter_ = 0;
    Add(o, 0);
    if (failed_) {
        // Half-written output is dropped, so a failed encode leaves just the reason in failure_.
        data_.clear();
        return false;
    }
    // Cuts off the slack that Reserve and the first estimate left behind the last written byte.
    data_.resize(index_);
    // The header keeps just the high byte of each counter: 600 remembered strings store 2. The
    // object counter is capped at 65535 so that its high byte fits. DecodeValue skips both bytes.
    data_[0] = static_cast<uint8_t>((stringCounter_ >> 8) & 0xFF);
    data_[1] = static_cast<uint8_t>(std::min(objectCounter_, 65535) >> 8);
    return true;
}

// The Put methods write at index_ without checking room, so each write must be covered by an
// earlier Reserve. Growth at least doubles the buffer, which keeps many small appends cheap, and
// may move it, so no pointer into data_ may be held across this call.
void BinMsg::Reserve(size_t bytes) {
    if (index_ + bytes <= data_.size()) {
        return;
    }
    data_.resize(std::max(data_.size() * 2, index_ + bytes));
}

void BinMsg::PutU16(uint16_t v) {
    data_[index_++] = static_cast<uint8_t>(v);
    data_[index_++] = static_cast<uint8_t>(v >> 8);
}

// Fixed-width numbers go out low byte first whatever the machine's byte order: 0x01020304 becomes
// 04 03 02 01. The counts written by AddCount run the other way, high byte first.
void BinMsg::PutU32(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        data_[index_++] = static_cast<uint8_t>(v >> (8 * i));
    }
}

void BinMsg::PutU64(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        data_[index_++] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// The bit pattern is stored unchanged, so infinities, negative zero and NaN payloads are written
// like any other float.
void BinMsg::PutF32(float v) { PutU32(std::bit_cast<uint32_t>(v)); }

void BinMsg::PutF64(double v) { PutU64(std::bit_cast<uint64_t>(v)); }

// The first reason wins. Callers return after it, and a later failure met while the recursion
// unwinds cannot replace the original cause.
void BinMsg::Fail(std::string reason) {
    if (!failed_) {
        failed_ = true;
        failure_ = std::move(reason);
    }
}

// Writes the first byte or bytes of a counted value and reserves room for its elements too. osize
// is the space set aside for one element: the full width where elements are then written
// unchecked, or just a minimum for lists and tables, whose items reserve their own space. On false
// nothing was written and the caller must stop.
bool BinMsg::AddCount(uint8_t kind, size_t osize, size_t count) {
    if (count > MaxCount) {
        Fail("a container of " + std::to_string(count) + " entries is larger than the format can count");
        return false;
    }
    // Up to four count bytes, an array's element code, then the elements.
    Reserve(5 + osize * count);
    const auto c = static_cast<uint32_t>(count);
    // The count's size picks one of four forms, told apart by the low five bits of the first byte:
    // 0xxxx is the count itself, 10xxx, 110xx and 111xx hold its top bits with one, two or three
    // bytes to follow.
    if (c < 16) {
        PutByte(static_cast<uint8_t>(kind | c));
    } else if (c < 2047) {
        // 300 is 0x12C, so an ASCII string of that length starts with 0x31 0x2C. 2047 would still
        // fit these 11 bits but goes to the next form; GetCount reads either.
        PutByte(static_cast<uint8_t>(kind | 0x10 | (c >> 8)));
        PutByte(static_cast<uint8_t>(c & 0xFF));
    } else if (c < 262144) {
        PutByte(static_cast<uint8_t>(kind | 0x18 | (c >> 16)));
        PutByte(static_cast<uint8_t>((c >> 8) & 0xFF));
        PutByte(static_cast<uint8_t>(c & 0xFF));
    } else {
        // Two bits here and three whole bytes make 26 bits, so a count must stay below 67108864. A
        // larger MaxCount would let count bits spill into the marker bits.
        PutByte(static_cast<uint8_t>(kind | 0x1C | (c >> 24)));
        PutByte(static_cast<uint8_t>((c >> 16) & 0xFF));
        PutByte(static_cast<uint8_t>((c >> 8) & 0xFF));
        PutByte(static_cast<uint8_t>(c & 0xFF));
    }
    return true;
}

// Picks the shortest form: 200 takes two bytes, -1 and 300 take three, 70000 takes five. The
// one-byte form is unsigned, so negative values start at the 16-bit form, which the reader
// sign-extends.
void BinMsg::AddInt(int32_t v) {
    Reserve(5);
    if (v >= 0 && v <= 255) {
        PutByte(TagInt8Bit);
        PutByte(static_cast<uint8_t>(v));
    } else if (v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max()) {
        PutByte(TagInt16Bit);
        PutU16(static_cast<uint16_t>(v));
    } else {
        PutByte(TagInt32Bit);
        PutU32(static_cast<uint32_t>(v));
    }
}

// Small values are not shortened here: the tag is what tells the reader to give back a 64-bit
// value, and a short integer tag would turn 5 into the 32-bit kind.
void BinMsg::AddLong(int64_t v) {
    Reserve(9);
    PutByte(TagInt64);
    PutU64(static_cast<uint64_t>(v));
}

// Writes a string in full the first time and as a number afterwards. A string reaches usedStrings_
// only after its full form is written, because the reader numbers strings as it meets them in
// full.
void BinMsg::AddString(const std::string& s) {
    const bool ascii = Utf8::IsAscii(s);
    std::vector<uint16_t> units;
    if (!ascii) {
        ToUnits(s, units);
    }
    const size_t count = ascii ? s.size() : units.size();
    // This test and the 65536 limit below must agree with Remember. If one side numbered a string
    // that the other left out, each later reference would point at the wrong text. The length is
    // in UTF-16 units, not UTF-8 bytes, because that is the count the reader sees. An empty string
    // takes one byte as it is, less than a reference.
    const bool rememberable = count >= 1 && count <= 255;
    if (rememberable) {
        const auto found = usedStrings_.find(s);
        if (found != usedStrings_.end()) {
            const int32_t id = found->second;
            Reserve(3);
            // String 600 becomes tag 30 and byte 88, since 600 is 2 * 256 + 88; Get undoes this
            // with (30 - 28) * 256 + 88. Numbers from 1024 on need the three-byte form.
            if (id < 1024) {
                PutByte(static_cast<uint8_t>(TagStringReference + (id >> 8)));
                PutByte(static_cast<uint8_t>(id & 0xFF));
            } else {
                PutByte(TagStringReferenceLong);
                PutU16(static_cast<uint16_t>(id));
            }
            return;
        }
    }
    if (ascii) {
        if (!AddCount(KindAscii, 1, count)) {
            return;
        }
        std::memcpy(data_.data() + index_, s.data(), count);
        index_ += count;
    } else {
        // A unit takes at most three bytes, so this reservation covers the unchecked writes in the
        // loop. Surrogate halves are encoded one by one, so U+1F600 takes six bytes where UTF-8
        // would use four.
        if (!AddCount(KindUnicode, 3, count)) {
            return;
        }
        for (const uint16_t u : units) {
            if (u < 0x80) {
                PutByte(static_cast<uint8_t>(u));
            } else if (u < 0x800) {
                PutByte(static_cast<uint8_t>(0xC0 | (u >> 6)));
                PutByte(static_cast<uint8_t>(0x80 | (u & 0x3F)));
            } else {
                PutByte(static_cast<uint8_t>(0xE0 | (u >> 12)));
                PutByte(static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F)));
                PutByte(static_cast<uint8_t>(0x80 | (u & 0x3F)));
            }
        }
    }
    // The number handed out is the counter before it steps, so numbering starts at 0 and ends at
    // 65535, the largest that the 16-bit reference can hold.
    if (rememberable && stringCounter_ < 65536) {
        usedStrings_.emplace(s, stringCounter_++);
    }
}

void BinMsg::AddDate(const DateTime& date) {
    // Whole seconds since 1980 truncated toward zero; earlier dates wrap, later ones saturate.
    const __int128 micros = static_cast<__int128>(date.UnixMicroseconds()) -
                            static_cast<__int128>(kEpoch1980) * DateTime::MicrosPerSecond;
    const __int128 seconds = micros / DateTime::MicrosPerSecond;
    const uint32_t stored =
        seconds > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(static_cast<uint64_t>(seconds));
    Reserve(5);
    PutByte(TagDate);
    PutU32(stored);
}

// Entries follow as key, value, key, value, in the table's own iteration order. Two bytes are
// reserved for each entry as the least it can take; Add reserves more as needed.
void BinMsg::AddTable(const Hashtable& table, int depth) {
    if (!AddCount(KindTable, 2, table.Count())) {
        return;
    }
    for (const Hashtable::Entry& entry : table) {
        if (entry.key.IsNull()) {
            // The reader refuses null keys, so writing one would make the whole file unreadable.
            Fail("a table key is null");
            return;
        }
        Add(entry.key, depth + 1);
        Add(entry.value, depth + 1);
        // Failure is a flag and not an exception, so the loop has to look at it, or it would walk
        // the rest of a large table for nothing.
        if (failed_) {
            return;
        }
    }
}

void BinMsg::AddList(const ArrayList& list, int depth) {
    if (!AddCount(KindList, 1, list.Count())) {
        return;
    }
    for (const Value& item : list) {
        Add(item, depth + 1);
        if (failed_) {
            return;
        }
    }
}

// For arrays whose elements share one layout. put may write at most elementSize bytes for an
// element, because AddCount has reserved exactly that much and the Put methods do not check. An
// empty array still writes its element code, so it reads back as the same array kind.
template <class Array, class Put>
void BinMsg::AddPackedArray(const Array& array, uint8_t code, size_t elementSize, Put put) {
    if (!AddCount(KindArray, elementSize, array.size())) {
        return;
    }
    PutByte(code);
    for (const auto& element : array) {
        put(element);
    }
}

// Writes one value, tag first. Each branch reserves its tag and data together before writing, and
// containers come back here with depth one higher.
void BinMsg::Add(const Value& o, int depth) {
    if (failed_) {
        return;
    }
    // Shared containers can form a cycle, which would otherwise recurse until the stack ran out.
    // Get applies the same limit, so a tree that passes here is not refused for its depth when
    // read.
    if (depth > MaxDepth) {
        Fail("containers are nested deeper than " + std::to_string(MaxDepth) + " levels (or hold themselves)");
        return;
    }
    // The fold over the comma operator runs left to right, so components are written in the order
    // they are passed.
    auto putVector = [this](const auto&... f) { (PutF32(f), ...); };
    switch (o.GetKind()) {
        case Value::Kind::Null:
            Reserve(1);
            PutByte(TagNull);
            return;
        case Value::Kind::Bool:
            Reserve(1);
            PutByte(o.AsBool() ? TagTrue : TagFalse);
            return;
        case Value::Kind::Int:
            AddInt(o.AsInt());
            return;
        case Value::Kind::Long:
            AddLong(o.AsLong());
            return;
        case Value::Kind::Float:
            Reserve(5);
            PutByte(TagFloat);
            PutF32(o.AsFloat());
            return;
        case Value::Kind::Double:
            Reserve(9);
            PutByte(TagDouble);
            PutF64(o.AsDouble());
            return;
        case Value::Kind::String:
            AddString(o.AsString());
            return;
        case Value::Kind::Date:
            AddDate(o.AsDate());
            return;
        case Value::Kind::Vector2: {
            const DataVector2 v = o.AsVector2();
            Reserve(9);
            PutByte(TagVector2);
            putVector(v.x, v.y);
            return;
        }
        case Value::Kind::Vector3: {
            const DataVector3 v = o.AsVector3();
            Reserve(13);
            PutByte(TagVector3);
            putVector(v.x, v.y, v.z);
            return;
        }
        case Value::Kind::Vector4: {
            const DataVector4 v = o.AsVector4();
            Reserve(17);
            PutByte(TagVector4);
            putVector(v.x, v.y, v.z, v.w);
            return;
        }
        case Value::Kind::Color32: {
            const DataColor32 c = o.AsColor32();
            Reserve(5);
            PutByte(TagColor32);
            PutByte(c.r);
            PutByte(c.g);
            PutByte(c.b);
            PutByte(c.a);
            return;
        }
        case Value::Kind::Bools:
            // True is 1 and false is 2, the same numbers as TagTrue and TagFalse. The reader takes
            // 1 as true and any other byte as false.
            AddPackedArray(*o.AsBools(), ArrayBools, 1, [this](bool b) { PutByte(b ? 1 : 2); });
            return;
        case Value::Kind::Bytes: {
            const ByteArray& bytes = *o.AsBytes();
            if (!AddCount(KindArray, 1, bytes.size())) {
                return;
            }
            PutByte(ArrayBytes);
            // An empty array may have a null data pointer, which must not be handed to memcpy even
            // for zero bytes.
            if (!bytes.empty()) {
                std::memcpy(data_.data() + index_, bytes.data(), bytes.size());
                index_ += bytes.size();
            }
            return;
        }
        case Value::Kind::Ints:
            // Unlike the other packed arrays, each integer keeps its own tag and shortest form.
            // Five bytes is the widest form AddInt writes, so an array of small values reserves
            // more than it uses.
            AddPackedArray(*o.AsInts(), ArrayInts, 5, [this](int32_t v) { AddInt(v); });
            return;
        case Value::Kind::Floats:
            AddPackedArray(*o.AsFloats(), ArrayFloats, 4, [this](float v) { PutF32(v); });
            return;
        case Value::Kind::Vector2s:
            AddPackedArray(*o.AsVector2s(), ArrayVector2s, 8, [&](const DataVector2& v) { putVector(v.x, v.y); });
            return;
        case Value::Kind::Vector3s:
            AddPackedArray(*o.AsVector3s(), ArrayVector3s, 12,
                           [&](const DataVector3& v) { putVector(v.x, v.y, v.z); });
            return;
        case Value::Kind::Vector4s:
            AddPackedArray(*o.AsVector4s(), ArrayVector4s, 16,
                           [&](const DataVector4& v) { putVector(v.x, v.y, v.z, v.w); });
            return;
        case Value::Kind::Color32s:
            AddPackedArray(*o.AsColor32s(), ArrayColor32s, 4, [this](const DataColor32& c) {
                PutByte(c.r);
                PutByte(c.g);
                PutByte(c.b);
                PutByte(c.a);
            });
            return;
        case Value::Kind::List:
            AddList(*o.AsList(), depth);
            return;
        case Value::Kind::Table:
            AddTable(*o.AsTable(), depth);
            return;
    }
    // A kind added to the tree later and not known here: written as null, as the format does with
    // every kind it does not carry.
    Reserve(1);
    PutByte(TagNull);
}

// ---------------------------------------------------------------------------------------------
// Reading

void BinMsg::Error(std::string reason) { throw DecodeFailure{index_, std::move(reason)}; }

// For faults noticed after an item was already consumed: the caller saves the position first, so
// the failure points at the start of the item and not behind it.
void BinMsg::Error(size_t at, std::string reason) { throw DecodeFailure{at, std::move(reason)}; }

void BinMsg::Truncated(size_t bytes) {
    Error("truncated: " + std::to_string(bytes) + " bytes needed, " + std::to_string(input_.size() - index_) + " left");
}

uint8_t BinMsg::GetU8() {
    Need(1);
    return input_[index_++];
}

// Low byte first, matching PutU16. The bounds check covers the whole number before any byte is
// touched, and index_ moves only once the value is complete.
uint16_t BinMsg::GetU16() {
    Need(2);
    const uint16_t v = static_cast<uint16_t>(input_[index_] | (input_[index_ + 1] << 8));
    index_ += 2;
    return v;
}

uint32_t BinMsg::GetU32() {
    Need(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= static_cast<uint32_t>(input_[index_ + i]) << (8 * i);
    }
    index_ += 4;
    return v;
}

uint64_t BinMsg::GetU64() {
    Need(8);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        v |= static_cast<uint64_t>(input_[index_ + i]) << (8 * i);
    }
    index_ += 8;
    return v;
}

float BinMsg::GetF32() { return std::bit_cast<float>(GetU32()); }

double BinMsg::GetF64() { return std::bit_cast<double>(GetU64()); }

Value BinMsg::DecodeValue(std::span<const uint8_t> bytes) {
    // The header's table sizes are only hints; nothing is reserved from them, so a header that
    // lies cannot make the reader allocate.
    input_ = bytes;
    index_ = 6;
    // The budget is set from the input's size and charged as values are built, because some short
    // inputs describe far larger trees; a two-byte string reference, for one, makes a full copy of
    // its string.
    budget_ = DecodeBudget(bytes.size());
    Charge(budget_.Values(1));
    // Reads the one root value at depth 0. Bytes left over after it are not looked at.
    return Get(0);
}

// Undoes the forms written by AddCount. For 0x31 0x2C the low five bits are 17, so the result is
// (1 << 8) | 0x2C, which is 300. The kind bits are masked away here; GetCounted looks at them
// separately.
uint32_t BinMsg::GetCount(uint8_t first) {
    const uint32_t low = first & 0x1F;
    if (low < 16) {
        return low;
    }
    if (low < 24) {
        return ((low & 0x07) << 8) | GetU8();
    }
    if (low < 28) {
        const uint32_t hi = (low & 0x03) << 16;
        Need(2);
        const uint32_t c = hi | (static_cast<uint32_t>(input_[index_]) << 8) | input_[index_ + 1];
        index_ += 2;
        return c;
    }
    const uint32_t hi = (low & 0x03) << 24;
    Need(3);
    const uint32_t c = hi | (static_cast<uint32_t>(input_[index_]) << 16) |
                       (static_cast<uint32_t>(input_[index_ + 1]) << 8) | input_[index_ + 2];
    index_ += 3;
    return c;
}

// Reads an integer where the format leaves no other choice: int array elements, array lengths and
// record numbers. It takes just the three forms AddInt writes, and any other tag is an error at
// the tag's position.
int32_t BinMsg::GetTaggedInt() {
    const size_t at = index_;
    switch (GetU8()) {
        case TagInt8Bit:
            return GetU8();
        case TagInt16Bit:
            return static_cast<int16_t>(GetU16());
        case TagInt32Bit:
            return static_cast<int32_t>(GetU32());
        default:
            Error(at, "an integer was expected");
    }
}

int32_t BinMsg::GetLength() {
    const size_t at = index_;
    const int32_t length = GetTaggedInt();
    // A negative length must stop here, since GetMultiArray casts the result to size_t, where -1
    // would become an enormous number.
    if (length < 0) {
        Error(at, "negative array length " + std::to_string(length));
    }
    return length;
}

// The reader's half of the string numbering: a string's index in strings_ is its number. It must
// be called for every string read in full, in stream order, with the count as stored and not the
// UTF-8 size. A string of 200 three-byte characters is 600 bytes long but 200 units, so it is
// kept.
void BinMsg::Remember(const std::string& s, uint32_t units) {
    if (units >= 1 && units <= 255 && strings_.size() < 65536) {
        strings_.push_back(s);
        ++stringCounter_;
    }
}

Value BinMsg::GetStringReference(uint32_t id) {
    // A number equal to the table size is already out of range: with three strings read, 0 to 2
    // are valid. A reference can therefore only point backwards.
    if (id >= strings_.size()) {
        Error(index_, "reference to string " + std::to_string(id) + ", but only " + std::to_string(strings_.size()) +
                         " were read");
    }
    // Each reference is its own copy (tree strings are values), so it is charged as one.
    Charge(budget_.String(strings_[id].size()));
    return Value(strings_[id]);
}

std::string BinMsg::GetAscii(uint32_t count) {
    Need(count);
    std::string s(reinterpret_cast<const char*>(input_.data() + index_), count);
    // Bytes above 0x7F are not ASCII and would break the UTF-8 of the tree's strings. Replacing
    // them one for one keeps the length equal to count.
    for (char& c : s) {
        if (static_cast<uint8_t>(c) > 0x7F) {
            c = '?';
        }
    }
    index_ += count;
    return s;
}

// count is in UTF-16 units, so the byte length is known only after reading; GetU8 checks each byte
// as it goes. The check up front keeps the reservation in proportion to the bytes that are really
// there.
std::string BinMsg::GetUnicode(uint32_t count) {
    Need(count);  // every unit takes at least one byte
    std::vector<uint16_t> units;
    units.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t lead = GetU8();
        if (lead < 0x80) {
            units.push_back(lead);
        } else if (lead < 0xE0) {
            const uint8_t b1 = GetU8();
            units.push_back(static_cast<uint16_t>(((lead & 0x1F) << 6) | (b1 & 0x3F)));
        } else {
            // A surrogate half arrives here as a three-byte unit of its own. The halves are
            // collected first and joined by FromUnits, since neither has a UTF-8 form alone.
            const uint8_t b1 = GetU8();
            const uint8_t b2 = GetU8();
            units.push_back(static_cast<uint16_t>(((lead & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F)));
        }
    }
    return FromUnits(units);
}

// Reads one value of any kind and leaves index_ just behind it. It handles the fixed-size tags
// itself and passes counted kinds on with their first byte, which also holds part of the count.
Value BinMsg::Get(int depth) {
    if (depth > MaxDepth) {
        Error("containers are nested deeper than " + std::to_string(MaxDepth) + " levels");
    }
    const uint8_t tag = GetU8();
    if (tag >= 32) {
        return GetCounted(tag, depth);
    }
    switch (tag) {
        case TagNull:
            return Value();
        case TagTrue:
            return Value(true);
        case TagFalse:
            return Value(false);
        case TagByte:
        case TagInt8Bit:
            return Value(static_cast<int32_t>(GetU8()));
        case TagChar:
        case TagUInt16:
            return Value(static_cast<int32_t>(GetU16()));
        case TagInt16:
        case TagInt16Bit:
            // The detour through int16_t extends the sign: stored FF FF becomes -1 and not 65535.
            return Value(static_cast<int32_t>(static_cast<int16_t>(GetU16())));
        case TagInt32Bit:
            return Value(static_cast<int32_t>(GetU32()));
        // Stored in two bytes but returned as a 64-bit value, so both unsigned 32-bit tags give
        // the same kind; a value such as 4294967295 would not fit the 32-bit one.
        case TagUInt32Short:
            return Value(static_cast<int64_t>(GetU16()));
        case TagUInt32:
            return Value(static_cast<int64_t>(GetU32()));
        case TagInt64:
            return Value(static_cast<int64_t>(GetU64()));
        case TagUInt64: {
            const uint64_t v = GetU64();
            if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                return Value(static_cast<int64_t>(v));
            }
            // Above the signed 64-bit maximum only a double has the range, and it keeps 53
            // significant bits, so low digits may be rounded.
            return Value(static_cast<double>(v));
        }
        case TagFloat:
            return Value(GetF32());
        case TagDouble:
            return Value(GetF64());
        case TagDate:
            // The seconds are read as unsigned. The stream holds no time zone or date kind, so the
            // result is labelled Local whatever the written date was.
            return Value(DateTime::FromUnixSeconds(kEpoch1980 + static_cast<int64_t>(GetU32()), DateTime::Kind::Local));
        case TagVector2: {
            Need(8);
            const float x = GetF32();
            return Value(DataVector2{x, GetF32()});
        }
        case TagVector3: {
            Need(12);
            DataVector3 v;
            // One statement for each component fixes the order of the reads; as function arguments
            // they could be evaluated in any order.
            v.x = GetF32();
            v.y = GetF32();
            v.z = GetF32();
            return Value(v);
        }
        case TagVector4:
        // The tree has no rectangle kind, so its four floats come back as a four-component vector,
        // in stream order.
        case TagRect: {
            Need(16);
            DataVector4 v;
            v.x = GetF32();
            v.y = GetF32();
            v.z = GetF32();
            v.w = GetF32();
            return Value(v);
        }
        case TagColor:
        case TagColor32: {
            Need(4);
            DataColor32 c{input_[index_], input_[index_ + 1], input_[index_ + 2], input_[index_ + 3]};
            index_ += 4;
            return Value(c);
        }
        case TagOther:
            return GetOtherObject();
        case TagRecordReference:
            return GetObjectReference();
        case TagRecord:
            return GetObject(depth);
        case TagStringReferenceLong:
            return GetStringReference(GetU16());
        case 28:
        case 29:
        case 30:
        case 31:
            return GetStringReference(static_cast<uint32_t>(tag - TagStringReference) * 256 + GetU8());
        default:  // 26: never written
            return Value();
    }
}

Value BinMsg::GetCounted(uint8_t tag, int depth) {
    const uint32_t count = GetCount(tag);
    switch (tag & 0xE0) {
        case KindAscii: {
            std::string s = GetAscii(count);
            Charge(budget_.String(s.size()));
            // Must come before the move below, which leaves s without its text.
            Remember(s, count);
            return Value(std::move(s));
        }
        case KindUnicode: {
            std::string s = GetUnicode(count);
            Charge(budget_.String(s.size()));
            Remember(s, count);
            return Value(std::move(s));
        }
        case KindArray:
            return GetArray(count, depth);
        case KindList:
            return GetArrayList(count, depth);
        case KindTypedList:
            return GetTypedList(count, depth);
        case KindTable:
            return GetHashtable(count, depth);
        default:  // typed tables are not carried: the count alone is consumed
            return Value();
    }
}

Value BinMsg::GetArrayList(uint32_t count, int depth) {
    auto list = std::make_shared<ArrayList>();
    // Every element takes at least its tag byte.
    Need(count);
    // The && stops at the first refusal, so the elements are charged only if the container itself
    // was granted.
    Charge(budget_.Container() && budget_.Values(count));
    list->Reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        list->Add(Get(depth + 1));
    }
    return Value(std::move(list));
}

Value BinMsg::GetHashtable(uint32_t count, int depth) {
    auto table = std::make_shared<Hashtable>();
    Need(static_cast<size_t>(count) * 2);  // a key and a value, a byte each at least
    Charge(budget_.Container() && budget_.Values(uint64_t{count} * 2));
    table->Reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Saved before the key is read, so a null key is reported at its own tag.
        const size_t at = index_;
        Value key = Get(depth + 1);
        if (key.IsNull()) {
            Error(at, "a table key is null");
        }
        Value value = Get(depth + 1);
        // String keys are moved out of their Value and given to Set as a std::string; other kinds
        // of key go in as a whole Value.
        if (std::string* s = key.TryGet<std::string>()) {
            table->Set(std::move(*s), std::move(value));
        } else {
            table->Set(std::move(key), std::move(value));
        }
    }
    return Value(std::move(table));
}

// Tells whether code names a known element type, and consumes whatever extra bytes belong to it.
// It must be called even where the answer is not used, or those bytes would be read as the first
// element.
bool BinMsg::GetType(uint8_t code, int depth) {
    if (depth > MaxDepth) {
        Error("type codes are nested deeper than " + std::to_string(MaxDepth) + " levels");
    }
    switch (code) {
        case 0:
        case 1:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
        case 48:
        case 49:
        case 52:
        case 60:
        case 61:
            return true;
        case 23: {
            // The same two sub-codes that GetOtherObject reads: 0 for bounds, 1 for a quaternion.
            const uint8_t sub = GetU8();
            return sub == 0 || sub == 1;
        }
        case 31:
            // A record type: its module and type names. They may enter the string table.
            Get(depth + 1);
            Get(depth + 1);
            return true;
        case 56:
        case 57:
        case 58:
        case 59:
            // These codes wrap another type code that follows them, so a long run of such bytes
            // recurses once for each; the depth check above ends it.
            return GetType(GetU8(), depth + 1);
        default:
            return false;
    }
}

// Even in a typed list the elements carry their own tags, so the type code only decides whether
// the result is an int array or a general list.
Value BinMsg::GetTypedList(uint32_t count, int depth) {
    const uint8_t code = GetU8();
    if (code == TagInt8Bit || code == TagInt16Bit || code == TagInt32Bit) {
        // A list of 32-bit integers reads as the tree's int array, the same kind an int array
        // of the file reads as, so one typed getter finds both.
        return GetIntArray(count);
    }
    if (!GetType(code, depth + 1)) {
        return Value();
    }
    return GetArrayList(count, depth);
}

// An element can take as little as two bytes in the stream but takes four in memory, so a million
// small integers double from 2 MB to 4 MB. That growth is why this array is charged to the budget,
// and why the charge comes before the allocation.
Value BinMsg::GetIntArray(uint32_t count) {
    Need(static_cast<size_t>(count) * 2);  // a tag and a byte at least
    Charge(budget_.Bytes(uint64_t{count} * 4));
    IntArray ints(count);
    for (uint32_t i = 0; i < count; ++i) {
        ints[i] = GetTaggedInt();
    }
    return Shared(std::move(ints));
}

Value BinMsg::GetArray(uint32_t count, int depth) {
    // The element code sits between the count and the elements. Packed types then check the exact
    // byte size of all elements before allocating, so the array is no larger than the input
    // allows.
    const uint8_t code = GetU8();
    switch (code) {
        case ArrayAny:
        case ArrayQueue:
        case ArrayStack:
        case ArrayStrings:
            // Queues come front to back and stacks bottom to top: in list order either way.
            return GetArrayList(count, depth);
        case ArrayBools: {
            Need(count);
            BoolArray bools(count);
            for (uint32_t i = 0; i < count; ++i) {
                bools[i] = input_[index_ + i] == 1;
            }
            index_ += count;
            return Shared(std::move(bools));
        }
        case ArrayBytes: {
            Need(count);
            ByteArray bytes(input_.begin() + static_cast<ptrdiff_t>(index_),
                            input_.begin() + static_cast<ptrdiff_t>(index_ + count));
            index_ += count;
            return Shared(std::move(bytes));
        }
        case ArrayInts:
            return GetIntArray(count);
        case ArrayFloats: {
            Need(static_cast<size_t>(count) * 4);
            FloatArray floats(count);
            for (uint32_t i = 0; i < count; ++i) {
                floats[i] = GetF32();
            }
            return Shared(std::move(floats));
        }
        case ArrayVector2s: {
            Need(static_cast<size_t>(count) * 8);
            Vector2Array vs(count);
            for (DataVector2& v : vs) {
                v.x = GetF32();
                v.y = GetF32();
            }
            return Shared(std::move(vs));
        }
        case ArrayVector3s: {
            Need(static_cast<size_t>(count) * 12);
            Vector3Array vs(count);
            for (DataVector3& v : vs) {
                v.x = GetF32();
                v.y = GetF32();
                v.z = GetF32();
            }
            return Shared(std::move(vs));
        }
        case ArrayVector4s: {
            Need(static_cast<size_t>(count) * 16);
            Vector4Array vs(count);
            for (DataVector4& v : vs) {
                v.x = GetF32();
                v.y = GetF32();
                v.z = GetF32();
                v.w = GetF32();
            }
            return Shared(std::move(vs));
        }
        case ArrayColors:
        case ArrayColor32s: {
            Need(static_cast<size_t>(count) * 4);
            Color32Array cs(count);
            for (DataColor32& c : cs) {
                c = {input_[index_], input_[index_ + 1], input_[index_ + 2], input_[index_ + 3]};
                index_ += 4;
            }
            return Shared(std::move(cs));
        }
        default:
            break;
    }
    if (code >= Array2D && code <= Array4D) {
        // Subtracting 31 turns the code into the number of dimensions: 33 gives 2, 34 gives 3 and
        // 35 gives 4.
        return GetMultiArray(count, code - 31, depth);
    }
    // Any other element type: tagged values, when the code means a type at all.
    if (!GetType(code, depth + 1)) {
        return Value();
    }
    return GetArrayList(count, depth);
}

// count is the first dimension's length. The other lengths follow as tagged integers, then the
// element type, then the elements in one flat run, which is rebuilt as lists within lists.
Value BinMsg::GetMultiArray(uint32_t count, int dimensions, int depth) {
    std::vector<size_t> lengths{count};
    for (int d = 1; d < dimensions; ++d) {
        lengths.push_back(static_cast<size_t>(GetLength()));
    }
    GetType(GetU8(), depth + 1);  // elements carry their own tags; the type is not needed
    // Every element takes at least its tag byte: refuse before building anything.
    size_t total = 1;
    for (const size_t length : lengths) {
        // Dividing the bytes left avoids multiplying lengths that could overflow. With 10 bytes
        // left, a 3 by 4 array passes the first length (1 <= 10 / 3), then fails the second, as 3
        // is more than 10 / 4 = 2. A zero length is kept out of the division and makes the total
        // 0.
        if (length != 0 && total > (input_.size() - index_) / length) {
            Error("truncated: a multi-dimensional array holds more elements than the input_ has bytes");
        }
        total *= length;
    }
    Need(total);
    // Nested lists, last index fastest.
    auto build = [&](auto& self, size_t d) -> Value {
        // A lambda cannot name itself, so it receives itself as self. In a 2 by 3 array the outer
        // list takes two inner lists, and element (i, j) is number i * 3 + j in the stream. Each
        // level is charged on its own, which also covers lists that stay empty.
        Charge(budget_.Container() && budget_.Values(lengths[d]));
        auto list = std::make_shared<ArrayList>();
        list->Reserve(lengths[d]);
        for (size_t i = 0; i < lengths[d]; ++i) {
            // The innermost elements lie as many levels down as there are dimensions, so the depth
            // limit counts them as if the nested lists had been stored as lists.
            list->Add(d + 1 < lengths.size() ? self(self, d + 1) : Get(depth + dimensions));
        }
        return Value(std::move(list));
    };
    return build(build, 0);
}

// A second byte picks the type. The tree has no kind for either one: bounds become six floats, and
// a quaternion becomes a four-component vector in x, y, z, w order.
Value BinMsg::GetOtherObject() {
    const uint8_t sub = GetU8();
    if (sub == 0) {
        // Bounds: centre, then size.
        Need(24);
        FloatArray bounds(6);
        for (float& f : bounds) {
            f = GetF32();
        }
        return Shared(std::move(bounds));
    }
    if (sub == 1) {
        Need(16);
        DataVector4 q;
        q.x = GetF32();
        q.y = GetF32();
        q.z = GetF32();
        q.w = GetF32();
        return Value(q);
    }
    return Value();
}

Value BinMsg::GetObject(int depth) {
    // Get has already consumed the tag, so one step back is where the record begins.
    const size_t at = index_ - 1;
    // Both names are read only to be shown in the error. The module comes first in the stream,
    // hence the two separate statements.
    const Value module = Get(depth + 1);
    const Value type = Get(depth + 1);
    Error(at, "record of type \"" + type.ToText() + "\" (module \"" + module.ToText() +
                  "\"): no record type is registered");
}

Value BinMsg::GetObjectReference() {
    const size_t at = index_ - 1;
    // The number is read just for the message, and a tag that is not an integer raises its own
    // error first.
    const int32_t id = GetTaggedInt();
    // No record is ever read (no type is registered), so every reference is dangling.
    Error(at, "reference to record " + std::to_string(id) + ", but no record was read");
}
