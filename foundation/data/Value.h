#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "foundation/data/DataVectors.h"
#include "foundation/data/DateTime.h"

class Hashtable;
class ArrayList;

// Typed arrays are stored unboxed: book records carry vertex and index arrays of hundreds of
// thousands of entries.
using BoolArray = std::vector<bool>;
using ByteArray = std::vector<uint8_t>;
using IntArray = std::vector<int32_t>;
using FloatArray = std::vector<float>;
using Vector2Array = std::vector<DataVector2>;
using Vector3Array = std::vector<DataVector3>;
using Vector4Array = std::vector<DataVector4>;
using Color32Array = std::vector<DataColor32>;

// Containers have reference semantics, as objects do in the system's data trees: two holders of
// one table see each other's writes (the player and its host share the state table this way).
using TablePtr = std::shared_ptr<Hashtable>;
using ListPtr = std::shared_ptr<ArrayList>;
using BoolArrayPtr = std::shared_ptr<BoolArray>;
using ByteArrayPtr = std::shared_ptr<ByteArray>;
using IntArrayPtr = std::shared_ptr<IntArray>;
using FloatArrayPtr = std::shared_ptr<FloatArray>;
using Vector2ArrayPtr = std::shared_ptr<Vector2Array>;
using Vector3ArrayPtr = std::shared_ptr<Vector3Array>;
using Vector4ArrayPtr = std::shared_ptr<Vector4Array>;
using Color32ArrayPtr = std::shared_ptr<Color32Array>;

// One node of a data tree: every decoded file, record and server reply is made of these.
// Scalars and strings are held by value; tables, lists and typed arrays are shared. Copying a
// Value is cheap apart from the string it may hold.
class Value {
public:
    // The order matches the alternatives of Storage.
    enum class Kind : uint8_t {
        Null,
        Bool,
        Int,     // 32-bit signed integer
        Long,    // 64-bit signed integer (BOR writes it as null)
        Float,   // 32-bit float
        Double,  // 64-bit float
        String,  // UTF-8
        Date,
        Vector2,
        Vector3,
        Vector4,
        Color32,
        Bools,
        Bytes,
        Ints,
        Floats,
        Vector2s,
        Vector3s,
        Vector4s,
        Color32s,
        List,
        Table,
    };

    using Storage = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, DateTime,
                                 DataVector2, DataVector3, DataVector4, DataColor32, BoolArrayPtr, ByteArrayPtr,
                                 IntArrayPtr, FloatArrayPtr, Vector2ArrayPtr, Vector3ArrayPtr, Vector4ArrayPtr,
                                 Color32ArrayPtr, ListPtr, TablePtr>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : storage_(v) {}
    Value(int32_t v) : storage_(v) {}
    Value(int64_t v) : storage_(v) {}
    Value(float v) : storage_(v) {}
    Value(double v) : storage_(v) {}
    Value(std::string v) : storage_(std::move(v)) {}
    Value(std::string_view v) : storage_(std::string(v)) {}
    Value(const char* v) : storage_(std::string(v)) {}
    Value(DateTime v) : storage_(v) {}
    Value(DataVector2 v) : storage_(v) {}
    Value(DataVector3 v) : storage_(v) {}
    Value(DataVector4 v) : storage_(v) {}
    Value(DataColor32 v) : storage_(v) {}
    // A null pointer of any container kind makes a null value.
    Value(BoolArrayPtr v) { SetShared(std::move(v)); }
    Value(ByteArrayPtr v) { SetShared(std::move(v)); }
    Value(IntArrayPtr v) { SetShared(std::move(v)); }
    Value(FloatArrayPtr v) { SetShared(std::move(v)); }
    Value(Vector2ArrayPtr v) { SetShared(std::move(v)); }
    Value(Vector3ArrayPtr v) { SetShared(std::move(v)); }
    Value(Vector4ArrayPtr v) { SetShared(std::move(v)); }
    Value(Color32ArrayPtr v) { SetShared(std::move(v)); }
    Value(ListPtr v) { SetShared(std::move(v)); }
    Value(TablePtr v) { SetShared(std::move(v)); }

    // A new empty table or list held by the returned value.
    static Value NewTable();
    static Value NewList();

    Kind GetKind() const { return static_cast<Kind>(storage_.index()); }
    static const char* KindName(Kind kind);
    const char* KindName() const { return KindName(GetKind()); }
    // The kind that holds a T (one of the Storage alternatives).
    template <class T>
    static constexpr Kind KindOf() {
        return static_cast<Kind>(AlternativeIndex<T>(static_cast<Storage*>(nullptr)));
    }

    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsBool() const { return GetKind() == Kind::Bool; }
    bool IsInt() const { return GetKind() == Kind::Int; }
    bool IsLong() const { return GetKind() == Kind::Long; }
    bool IsFloat() const { return GetKind() == Kind::Float; }
    bool IsDouble() const { return GetKind() == Kind::Double; }
    // Int, Long, Float or Double.
    bool IsNumber() const;
    bool IsString() const { return GetKind() == Kind::String; }
    bool IsDate() const { return GetKind() == Kind::Date; }
    bool IsTable() const { return GetKind() == Kind::Table; }
    bool IsList() const { return GetKind() == Kind::List; }
    // One of the eight typed array kinds.
    bool IsTypedArray() const { return GetKind() >= Kind::Bools && GetKind() <= Kind::Color32s; }

    // Exact-kind access: a pointer to the held value when it has kind T, else null.
    // T is one of the Storage alternatives (bool, int32_t, ..., TablePtr).
    template <class T>
    const T* TryGet() const {
        return std::get_if<T>(&storage_);
    }
    template <class T>
    T* TryGet() {
        return std::get_if<T>(&storage_);
    }
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(storage_);
    }

    // Exact-kind reads that give a zero value (false, 0, "", null pointer) for any other kind.
    bool AsBool() const { return Or<bool>(false); }
    int32_t AsInt() const { return Or<int32_t>(0); }
    int64_t AsLong() const { return Or<int64_t>(0); }
    float AsFloat() const { return Or<float>(0.0f); }
    double AsDouble() const { return Or<double>(0.0); }
    const std::string& AsString() const;
    DateTime AsDate() const { return Or<DateTime>(DateTime()); }
    DataVector2 AsVector2() const { return Or<DataVector2>({}); }
    DataVector3 AsVector3() const { return Or<DataVector3>({}); }
    DataVector4 AsVector4() const { return Or<DataVector4>({}); }
    DataColor32 AsColor32() const { return Or<DataColor32>({}); }
    const TablePtr& AsTable() const { return SharedOrNull<TablePtr>(); }
    const ListPtr& AsList() const { return SharedOrNull<ListPtr>(); }
    const BoolArrayPtr& AsBools() const { return SharedOrNull<BoolArrayPtr>(); }
    const ByteArrayPtr& AsBytes() const { return SharedOrNull<ByteArrayPtr>(); }
    const IntArrayPtr& AsInts() const { return SharedOrNull<IntArrayPtr>(); }
    const FloatArrayPtr& AsFloats() const { return SharedOrNull<FloatArrayPtr>(); }
    const Vector2ArrayPtr& AsVector2s() const { return SharedOrNull<Vector2ArrayPtr>(); }
    const Vector3ArrayPtr& AsVector3s() const { return SharedOrNull<Vector3ArrayPtr>(); }
    const Vector4ArrayPtr& AsVector4s() const { return SharedOrNull<Vector4ArrayPtr>(); }
    const Color32ArrayPtr& AsColor32s() const { return SharedOrNull<Color32ArrayPtr>(); }

    // A number of any of the four numeric kinds as a double; 0 for anything else.
    double NumberAsDouble() const;

    // Deep comparison: same kind and same content, tables in the same order. Floats compare
    // bitwise, so a NaN equals itself and 0.0 differs from -0.0 (decoders must give back bits).
    bool operator==(const Value& other) const;
    // Whether both hold the very same table, list or array (or equal scalars).
    bool SameAs(const Value& other) const;

    // Short text form for messages and table keys: strings as they are, numbers in decimal,
    // booleans as "True"/"False", null as "null", containers as their kind and size.
    std::string ToText() const;

    const Storage& GetStorage() const { return storage_; }

private:
    template <class T, class... Ts>
    static constexpr size_t AlternativeIndex(std::variant<Ts...>*) {
        constexpr bool matches[] = {std::is_same_v<T, Ts>...};
        for (size_t i = 0; i < sizeof...(Ts); ++i) {
            if (matches[i]) {
                return i;
            }
        }
        return sizeof...(Ts);
    }
    template <class T>
    T Or(T zero) const {
        const T* v = std::get_if<T>(&storage_);
        return v ? *v : zero;
    }
    template <class P>
    const P& SharedOrNull() const {
        static const P none;
        const P* v = std::get_if<P>(&storage_);
        return v ? *v : none;
    }
    template <class P>
    void SetShared(P&& p) {
        if (p) {
            storage_ = std::forward<P>(p);
        }
    }

    Storage storage_;
};

// Both container headers need the complete Value; users of Value get them too.
#include "foundation/data/ArrayList.h"
#include "foundation/data/Hashtable.h"
