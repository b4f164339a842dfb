#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/data/TableError.h"
#include "foundation/data/Value.h"

// Typed reads out of data-tree tables: book records, component and action data, preference
// tables and server replies. A missing key and a stored null read the same ("missing") and give
// the default. Numbers convert only where a getter says so; no getter parses text.
//
// Error channel: where a read fails (a stored value of the wrong kind for GetInt, GetLong and
// Get<T> without a default; a key added twice), the operation returns its fallback (the default,
// the zero value, or the unchanged table) and reports the failure:
//   - with a TableError& as the last argument, the first failure is recorded there and nothing is
//     logged (use this to skip a bad record);
//   - without one, a warning naming the key is logged.
//
// Float-to-integer conversions truncate toward zero and saturate: NaN gives 0, values beyond the
// target's range (infinities included) give its minimum or maximum.
class HashtableExtensions {
public:
    // 32-bit int (converted), float, double (rounded to float); any other kind gives the default.
    static float GetFloat(const Hashtable& data, std::string_view key, float defaultValue);

    // 32-bit int; float or double truncated. Other kinds fail.
    static int32_t GetInt(const Hashtable& data, std::string_view key, int32_t defaultValue);
    static int32_t GetInt(const Hashtable& data, std::string_view key, int32_t defaultValue, TableError& error);

    // 64-bit int; 32-bit int widened; float or double truncated. Other kinds fail.
    static int64_t GetLong(const Hashtable& data, std::string_view key, int64_t defaultValue);
    static int64_t GetLong(const Hashtable& data, std::string_view key, int64_t defaultValue, TableError& error);

    // The stored colour (else defaultColor) with its alpha replaced by the low 8 bits of
    // opacity * 255 truncated (1 gives 255, 0.5 gives 127).
    static DataColor32 GetColor32(const Hashtable& data, std::string_view key, DataColor32 defaultColor,
                                  float opacity);

    // The stored value when it is exactly a T; missing gives T's zero value (false, 0, zero
    // vector, "", null pointer); another kind fails. T is one of Value's storage kinds: bool,
    // int32_t, int64_t, float, double, std::string, DateTime, DataVector2/3/4, DataColor32,
    // TablePtr, ListPtr or a typed array pointer.
    template <class T>
    static T Get(const Hashtable& data, std::string_view key) {
        return GetExact<T>(data, key, nullptr);
    }
    template <class T>
    static T Get(const Hashtable& data, std::string_view key, TableError& error) {
        return GetExact<T>(data, key, &error);
    }
    // The stored value when it is exactly a T, else defaultValue; never fails. Get<float> takes
    // only a stored float and Get<int32_t> only a stored int (unlike GetFloat and GetInt).
    template <class T>
    static T Get(const Hashtable& data, std::string_view key, const T& defaultValue) {
        const Value* v = data.Get(key);
        if (v) {
            if (const T* p = v->TryGet<T>()) {
                return *p;
            }
        }
        return defaultValue;
    }

    // Shorthands for the most common defaulted reads.
    static bool GetBool(const Hashtable& data, std::string_view key, bool defaultValue) {
        return Get<bool>(data, key, defaultValue);
    }
    static std::string GetString(const Hashtable& data, std::string_view key, const std::string& defaultValue = "") {
        return Get<std::string>(data, key, defaultValue);
    }
    static TablePtr GetTable(const Hashtable& data, std::string_view key) { return Get<TablePtr>(data, key, nullptr); }
    static ListPtr GetList(const Hashtable& data, std::string_view key) { return Get<ListPtr>(data, key, nullptr); }

    // Adds the pair and returns the same table for chaining; a key already present fails and
    // keeps the stored value.
    static Hashtable& AddValue(Hashtable& data, Value key, Value value);
    static Hashtable& AddValue(Hashtable& data, Value key, Value value, TableError& error);
    // Alternating keys and values, each pair added as AddValue does; an odd last item is ignored.
    static Hashtable& AddValues(Hashtable& data, std::initializer_list<Value> items);
    static Hashtable& AddValues(Hashtable& data, const std::vector<Value>& items);
    static Hashtable& AddValues(Hashtable& data, const std::vector<Value>& items, TableError& error);

    // A new table keyed by each key's text form, in order; two keys with the same text fail
    // (the first one is kept).
    static Hashtable ToDictionary(const Hashtable& data);
    static Hashtable ToDictionary(const Hashtable& data, TableError& error);

    // The saturating conversions the getters use.
    static int32_t TruncateToInt(double value);
    static int64_t TruncateToLong(double value);
    static float NarrowToFloat(double value);

private:
    template <class T>
    static T GetExact(const Hashtable& data, std::string_view key, TableError* error) {
        const Value* v = data.Get(key);
        if (!v || v->IsNull()) {
            return T{};
        }
        if (const T* p = v->TryGet<T>()) {
            return *p;
        }
        Fail(error, TableError::Reason::InvalidKind, key, v->GetKind(), Value::KindName(Value::KindOf<T>()));
        return T{};
    }
    static int32_t GetIntImpl(const Hashtable& data, std::string_view key, int32_t defaultValue, TableError* error);
    static int64_t GetLongImpl(const Hashtable& data, std::string_view key, int64_t defaultValue, TableError* error);
    static Hashtable& AddValuesImpl(Hashtable& data, const Value* items, size_t count, TableError* error);
    static void Fail(TableError* error, TableError::Reason reason, std::string_view key, Value::Kind found,
                     const char* wanted);
};
