#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/data/CodecResult.h"
#include "foundation/data/DecodeBudget.h"
#include "foundation/data/Value.h"

// Data trees as binary property lists ("bplist00"): written whole, read whole or piece by piece
// through object indexes. Strings shorter than 256 characters are written once and shared;
// null list elements and table entries with a null value are left out.
class Plist {
public:
    // One dictionary entry as the piecewise reader gives it: the key and the value's object index.
    struct KeyValue {
        std::string Key;
        int32_t Value = 0;
    };

    static constexpr int MaxDepth = 512;

    // Tables with string keys, lists, strings, ints and longs (negative ones in the 8-byte form
    // standard readers expect), floats and doubles, byte arrays, dates, booleans and null. Any
    // other kind fails with "Not found type for: " and the value's text form; so does a table key
    // that is not a string.
    static EncodeResult Encode(const Value& value);

    // The whole tree. Input of 32 bytes or less gives null. Offsets or references outside the
    // input, a non-string table key, nesting deeper than MaxDepth and trees larger than the
    // input's DecodeBudget (shared objects referenced over and over) fail.
    static DecodeResult Decode(std::span<const uint8_t> bytes);

    // Piecewise reading. The bytes must outlive the reader.
    explicit Plist(std::span<const uint8_t> bytes);
    // False when the trailer or offset table is unusable (or the input is 32 bytes or less).
    bool Valid() const { return valid_; }
    // The first failure met so far, with its byte position.
    const std::string& Error() const { return error_; }
    size_t ErrorPosition() const { return errorAt_; }

    int32_t RootIndex() const { return rootObject_; }
    int32_t ObjectCount() const { return static_cast<int32_t>(offsets_.size()); }

    // The value of an object (tables as tables, reals as doubles, integers of 1, 2 or 4 bytes as
    // the signed 32-bit integer of their bits, 8-byte ones as ints or longs).
    Value GetValue(int32_t index);
    Value Decode() { return GetValue(rootObject_); }

    // A negative index means the root. Objects of another kind give empty results, null, 0 or
    // false.
    std::vector<KeyValue> GetDict(int32_t index);
    std::vector<int32_t> GetArray(int32_t index);
    TablePtr GetHashtable(int32_t index);
    ListPtr GetArrayList(int32_t index);
    std::string GetString(int32_t index);
    // Integers, or reals truncated toward zero (saturating).
    int64_t GetInt(int32_t index);
    // Reals, or integers converted.
    double GetNumber(int32_t index);
    bool GetBool(int32_t index);
    Value GetDate(int32_t index);
    ByteArrayPtr GetData(int32_t index);

    // The same, by key inside a GetDict result; an absent key gives empty, null, 0 or false.
    std::vector<KeyValue> GetDict(const std::string& key, const std::vector<KeyValue>& dict);
    std::vector<int32_t> GetArray(const std::string& key, const std::vector<KeyValue>& dict);
    std::string GetString(const std::string& key, const std::vector<KeyValue>& dict);
    int64_t GetInt(const std::string& key, const std::vector<KeyValue>& dict);
    double GetNumber(const std::string& key, const std::vector<KeyValue>& dict);
    bool GetBool(const std::string& key, const std::vector<KeyValue>& dict);
    Value GetDate(const std::string& key, const std::vector<KeyValue>& dict);
    ByteArrayPtr GetData(const std::string& key, const std::vector<KeyValue>& dict);

private:
    struct Object {
        uint8_t marker = 0;
        size_t body = 0;    // position after the marker and any length object
        uint64_t count = 0; // length or count from the marker or its length object
    };

    bool InitDecoder();
    bool Fail(size_t at, const std::string& why);
    bool Locate(int32_t index, Object& object);
    bool ReadRef(size_t at, int32_t& index);
    bool ReadUInt(size_t at, size_t width, uint64_t& v);
    Value Read(int32_t index, int depth);
    static int32_t Find(const std::string& key, const std::vector<KeyValue>& dict);

    std::span<const uint8_t> data_;
    std::vector<uint64_t> offsets_;
    std::unordered_map<int32_t, std::string> strings_;
    size_t refSize_ = 1;
    int32_t rootObject_ = 0;
    bool valid_ = false;
    std::string error_;
    size_t errorAt_ = 0;
    // What the current GetValue call may still build: shared objects are rebuilt at every
    // reference, so a small list can describe a huge tree.
    DecodeBudget budget_{0};
};
