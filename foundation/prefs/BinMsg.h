#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/data/CodecResult.h"
#include "foundation/data/DecodeBudget.h"
#include "foundation/data/Value.h"

// The tagged binary encoding of preference files: a six-byte header, then exactly one value whose
// first byte says its kind, so a file reads back without a schema. Short strings that repeat are
// written once and then referenced by id.
//
// The data tree carries fewer kinds than the format. Everything the tree holds is written with its
// own tag; what a file may hold beyond that is read into the nearest tree kind that keeps the
// value: bytes, characters and 16-bit integers as Int, unsigned 32-bit integers as Long, unsigned
// 64-bit integers as Long (Double above the signed range), colours of floats as Color32 (the file
// stores bytes), rectangles and rotations as Vector4, bounds as Floats (centre x, y, z, size x, y,
// z), typed lists of 32-bit integers as int arrays (as int arrays are), queues, stacks, other typed
// lists, arrays of other element kinds and multi-dimensional arrays as (nested) lists. Records of named types cannot be read: no record type is registered, so a record
// ends the decode with an error.
class BinMsg {
public:
    static constexpr int AVG_SIZE = 6144;
    static constexpr uint32_t MOD_ADLER = 65521;
    // Containers nested deeper than this are refused on both sides: a hostile file must not run the
    // reader out of stack, and a list that contains itself must not run the writer forever.
    static constexpr int MaxDepth = 256;
    // The largest count the count forms can hold.
    static constexpr uint32_t MaxCount = 67108863;

    // Fails when the value cannot be encoded (nesting deeper than MaxDepth, which includes a
    // container that holds itself, or a container with more than MaxCount entries). A successful
    // encoding is never shorter than 7 bytes. estimateSize sizes the first buffer.
    static EncodeResult Encode(const Value& o, int estimateSize = AVG_SIZE);

    // Null (and ok) for absent input or input shorter than 7 bytes. Input that ends inside a value,
    // a table key that reads as null, a record, a bad string or record reference, nesting past
    // MaxDepth and a tree larger than the input's DecodeBudget fail with a position and a reason;
    // no partial tree is returned.
    static DecodeResult Decode(std::span<const uint8_t> data);

    // Adler-32 of data[offset, length): length is the end index, not a byte count. Indexes past
    // the end of data are clamped to it.
    static uint32_t Adler32(std::span<const uint8_t> data, size_t offset, size_t length);

private:
    BinMsg() = default;

    // Writing.
    bool EncodeValue(const Value& o, int estimateSize);
    void Reserve(size_t bytes);
    void PutByte(uint8_t b) { data_[index_++] = b; }
    void PutU16(uint16_t v);
    void PutU32(uint32_t v);
    void PutU64(uint64_t v);
    void PutF32(float v);
    void PutF64(double v);
    bool AddCount(uint8_t kind, size_t osize, size_t count);
    void Add(const Value& o, int depth);
    void AddInt(int32_t v);
    void AddLong(int64_t v);
    void AddString(const std::string& s);
    void AddDate(const DateTime& date);
    void AddTable(const Hashtable& table, int depth);
    void AddList(const ArrayList& list, int depth);
    template <class Array, class Put>
    void AddPackedArray(const Array& array, uint8_t code, size_t elementSize, Put put);
    void Fail(std::string reason);

    // Reading.
    Value DecodeValue(std::span<const uint8_t> input);
    Value Get(int depth);
    Value GetCounted(uint8_t tag, int depth);
    Value GetArray(uint32_t count, int depth);
    Value GetArrayList(uint32_t count, int depth);
    Value GetHashtable(uint32_t count, int depth);
    Value GetTypedList(uint32_t count, int depth);
    Value GetIntArray(uint32_t count);
    Value GetMultiArray(uint32_t count, int dimensions, int depth);
    Value GetOtherObject();
    Value GetObject(int depth);
    Value GetObjectReference();
    Value GetStringReference(uint32_t id);
    std::string GetUnicode(uint32_t count);
    std::string GetAscii(uint32_t count);
    // Reads a type code and whatever follows it (sub-code, names, element type); false when the
    // code has no meaning.
    bool GetType(uint8_t code, int depth);
    uint32_t GetCount(uint8_t first);
    int32_t GetTaggedInt();
    int32_t GetLength();
    void Need(size_t bytes) {
        if (bytes > input_.size() - index_) {
            Truncated(bytes);
        }
    }
    [[noreturn, gnu::cold]] void Truncated(size_t bytes);
    uint8_t GetU8();
    uint16_t GetU16();
    uint32_t GetU32();
    uint64_t GetU64();
    float GetF32();
    double GetF64();
    void Remember(const std::string& s, uint32_t units);
    // Fails the decode with the budget's reason when a charge went past it.
    void Charge(bool withinBudget) {
        if (!withinBudget) {
            Error(budget_.Reason());
        }
    }
    [[noreturn]] void Error(std::string reason);
    [[noreturn]] void Error(size_t at, std::string reason);

    // Shared by both directions, as the format names them.
    size_t index_ = 0;
    int32_t stringCounter_ = 0;
    int32_t objectCounter_ = 0;
    std::vector<uint8_t> data_;        // writing
    std::span<const uint8_t> input_;   // reading
    std::vector<std::string> strings_; // reading: remembered strings by id
    // Writing: ids of strings written in full. The keys view strings of the tree being encoded,
    // which nobody changes during the call.
    std::unordered_map<std::string_view, int32_t> usedStrings_;
    bool failed_ = false;
    std::string failure_;
    DecodeBudget budget_{0};  // reading: replaced by one for the input's size
};
