#include "foundation/data/HashtableExtensions.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

int32_t HashtableExtensions::TruncateToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

int64_t HashtableExtensions::TruncateToLong(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2^63 is exact in a double; every double below it converts safely.
    constexpr double limit = 9223372036854775808.0;
    if (value < -limit) {
        return std::numeric_limits<int64_t>::min();
    }
    if (value >= limit) {
        return std::numeric_limits<int64_t>::max();
    }
    return static_cast<int64_t>(value);
}

float HashtableExtensions::NarrowToFloat(double value) {
    // A double beyond the float range has no defined conversion: round it as IEEE does, to the
    // largest float within half a unit in the last place, else to infinity.
    const double magnitude = std::fabs(value);
    if (std::isfinite(value) && magnitude > static_cast<double>(std::numeric_limits<float>::max())) {
        constexpr double roundsToMax = 3.4028235677973366e38;  // FLT_MAX + 2^103
        const float result =
            magnitude < roundsToMax ? std::numeric_limits<float>::max() : std::numeric_limits<float>::infinity();
        return std::signbit(value) ? -result : result;
    }
    return static_cast<float>(value);
}

void HashtableExtensions::Fail(TableError* error, TableError::Reason reason, std::string_view key, Value::Kind found,
                               const char* wanted) {
    if (error) {
        error->Record(reason, key, found, wanted);
        return;
    }
    TableError local;
    local.Record(reason, key, found, wanted);
    engine::Log::Warning(local.Message());
}

float HashtableExtensions::GetFloat(const Hashtable& data, std::string_view key, float defaultValue) {
    const Value* v = data.Get(key);
    if (!v) {
        return defaultValue;
    }
    switch (v->GetKind()) {
        case Value::Kind::Int: return static_cast<float>(v->AsInt());
        case Value::Kind::Float: return v->AsFloat();
        case Value::Kind::Double: return NarrowToFloat(v->AsDouble());
        default: return defaultValue;
    }
}

int32_t HashtableExtensions::GetIntImpl(const Hashtable& data, std::string_view key, int32_t defaultValue,
                                        TableError* error) {
    const Value* v = data.Get(key);
    if (!v) {
        return defaultValue;
    }
    switch (v->GetKind()) {
        case Value::Kind::Null: return defaultValue;
        case Value::Kind::Int: return v->AsInt();
        case Value::Kind::Float: return TruncateToInt(v->AsFloat());
        case Value::Kind::Double: return TruncateToInt(v->AsDouble());
        default:
            Fail(error, TableError::Reason::InvalidKind, key, v->GetKind(), "int");
            return defaultValue;
    }
}

int32_t HashtableExtensions::GetInt(const Hashtable& data, std::string_view key, int32_t defaultValue) {
    return GetIntImpl(data, key, defaultValue, nullptr);
}

int32_t HashtableExtensions::GetInt(const Hashtable& data, std::string_view key, int32_t defaultValue,
                                    TableError& error) {
    return GetIntImpl(data, key, defaultValue, &error);
}

int64_t HashtableExtensions::GetLongImpl(const Hashtable& data, std::string_view key, int64_t defaultValue,
                                         TableError* error) {
    const Value* v = data.Get(key);
    if (!v) {
        return defaultValue;
    }
    switch (v->GetKind()) {
        case Value::Kind::Null: return defaultValue;
        case Value::Kind::Long: return v->AsLong();
        case Value::Kind::Int: return v->AsInt();
        case Value::Kind::Float: return TruncateToLong(v->AsFloat());
        case Value::Kind::Double: return TruncateToLong(v->AsDouble());
        default:
            Fail(error, TableError::Reason::InvalidKind, key, v->GetKind(), "long");
            return defaultValue;
    }
}

int64_t HashtableExtensions::GetLong(const Hashtable& data, std::string_view key, int64_t defaultValue) {
    return GetLongImpl(data, key, defaultValue, nullptr);
}

int64_t HashtableExtensions::GetLong(const Hashtable& data, std::string_view key, int64_t defaultValue,
                                     TableError& error) {
    return GetLongImpl(data, key, defaultValue, &error);
}

DataColor32 HashtableExtensions::GetColor32(const Hashtable& data, std::string_view key, DataColor32 defaultColor,
                                            float opacity) {
    DataColor32 color = Get<DataColor32>(data, key, defaultColor);
    color.a = static_cast<uint8_t>(static_cast<uint32_t>(TruncateToInt(static_cast<double>(opacity) * 255.0)) & 0xFF);
    return color;
}

Hashtable& HashtableExtensions::AddValue(Hashtable& data, Value key, Value value) {
    if (!data.Add(key, std::move(value))) {
        Fail(nullptr, TableError::Reason::DuplicateKey, key.ToText(), key.GetKind(), "");
    }
    return data;
}

Hashtable& HashtableExtensions::AddValue(Hashtable& data, Value key, Value value, TableError& error) {
    if (!data.Add(key, std::move(value))) {
        Fail(&error, TableError::Reason::DuplicateKey, key.ToText(), key.GetKind(), "");
    }
    return data;
}

Hashtable& HashtableExtensions::AddValues(Hashtable& data, std::initializer_list<Value> items) {
    return AddValuesImpl(data, items.begin(), items.size(), nullptr);
}

Hashtable& HashtableExtensions::AddValues(Hashtable& data, const std::vector<Value>& items) {
    return AddValuesImpl(data, items.data(), items.size(), nullptr);
}

Hashtable& HashtableExtensions::AddValues(Hashtable& data, const std::vector<Value>& items, TableError& error) {
    return AddValuesImpl(data, items.data(), items.size(), &error);
}

Hashtable& HashtableExtensions::AddValuesImpl(Hashtable& data, const Value* items, size_t count, TableError* error) {
    for (size_t i = 0; i + 1 < count; i += 2) {
        if (!data.Add(items[i], items[i + 1])) {
            Fail(error, TableError::Reason::DuplicateKey, items[i].ToText(), items[i].GetKind(), "");
        }
    }
    return data;
}

namespace {

Hashtable ToDictionaryImpl(const Hashtable& data, TableError* error) {
    Hashtable result;
    result.Reserve(data.Count());
    for (const auto& entry : data) {
        std::string text = entry.key.ToText();
        if (result.Contains(text)) {
            if (error) {
                error->Record(TableError::Reason::DuplicateKey, text, entry.key.GetKind(), "");
            } else {
                engine::Log::Warning("Duplicate key: \"" + text + "\"");
            }
            continue;
        }
        result.Set(std::move(text), entry.value);
    }
    return result;
}

}  // namespace

Hashtable HashtableExtensions::ToDictionary(const Hashtable& data) { return ToDictionaryImpl(data, nullptr); }

Hashtable HashtableExtensions::ToDictionary(const Hashtable& data, TableError& error) {
    return ToDictionaryImpl(data, &error);
}
