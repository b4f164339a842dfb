#include "foundation/data/Value.h"

#include <charconv>
#include <cstring>
#include <initializer_list>

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool FloatsEqual(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

template <class V>
bool VectorsEqual(const std::vector<V>& a, const std::vector<V>& b) {
    // Vector components compare bitwise, like single floats.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(V)) == 0);
}

template <class P>
bool SharedEqual(const P& a, const P& b) {
    if (a == b) {
        return true;
    }
    return a && b && *a == *b;
}

std::string ShortestText(double v) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

std::string ShortestText(float v) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

// "(a, b, c)" built by appending (chains of operator+ trip a false warning in GCC 12).
std::string Parenthesized(const char* open, std::initializer_list<std::string> parts) {
    std::string out = open;
    bool first = true;
    for (const std::string& part : parts) {
        if (!first) out += ", ";
        first = false;
        out += part;
    }
    out += ')';
    return out;
}

}  // namespace

Value Value::NewTable() { return Value(std::make_shared<Hashtable>()); }

Value Value::NewList() { return Value(std::make_shared<ArrayList>()); }

const char* Value::KindName(Kind kind) {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return "bool";
        case Kind::Int: return "int";
        case Kind::Long: return "long";
        case Kind::Float: return "float";
        case Kind::Double: return "double";
        case Kind::String: return "string";
        case Kind::Date: return "date";
        case Kind::Vector2: return "vector2";
        case Kind::Vector3: return "vector3";
        case Kind::Vector4: return "vector4";
        case Kind::Color32: return "color32";
        case Kind::Bools: return "bool array";
        case Kind::Bytes: return "byte array";
        case Kind::Ints: return "int array";
        case Kind::Floats: return "float array";
        case Kind::Vector2s: return "vector2 array";
        case Kind::Vector3s: return "vector3 array";
        case Kind::Vector4s: return "vector4 array";
        case Kind::Color32s: return "color32 array";
        case Kind::List: return "list";
        case Kind::Table: return "table";
    }
    return "unknown";
}

bool Value::IsNumber() const {
    const Kind k = GetKind();
    return k == Kind::Int || k == Kind::Long || k == Kind::Float || k == Kind::Double;
}

const std::string& Value::AsString() const {
    static const std::string empty;
    const std::string* s = std::get_if<std::string>(&storage_);
    return s ? *s : empty;
}

double Value::NumberAsDouble() const {
    switch (GetKind()) {
        case Kind::Int: return *TryGet<int32_t>();
        case Kind::Long: return static_cast<double>(*TryGet<int64_t>());
        case Kind::Float: return *TryGet<float>();
        case Kind::Double: return *TryGet<double>();
        default: return 0.0;
    }
}

bool Value::operator==(const Value& other) const {
    if (storage_.index() != other.storage_.index()) {
        return false;
    }
    switch (GetKind()) {
        case Kind::Null: return true;
        case Kind::Bool: return *TryGet<bool>() == *other.TryGet<bool>();
        case Kind::Int: return *TryGet<int32_t>() == *other.TryGet<int32_t>();
        case Kind::Long: return *TryGet<int64_t>() == *other.TryGet<int64_t>();
        case Kind::Float: return SameBits(*TryGet<float>(), *other.TryGet<float>());
        case Kind::Double: return SameBits(*TryGet<double>(), *other.TryGet<double>());
        case Kind::String: return *TryGet<std::string>() == *other.TryGet<std::string>();
        case Kind::Date: return *TryGet<DateTime>() == *other.TryGet<DateTime>();
        case Kind::Vector2: return SameBits(*TryGet<DataVector2>(), *other.TryGet<DataVector2>());
        case Kind::Vector3: return SameBits(*TryGet<DataVector3>(), *other.TryGet<DataVector3>());
        case Kind::Vector4: return SameBits(*TryGet<DataVector4>(), *other.TryGet<DataVector4>());
        case Kind::Color32: return *TryGet<DataColor32>() == *other.TryGet<DataColor32>();
        case Kind::Bools: return SharedEqual(AsBools(), other.AsBools());
        case Kind::Bytes: return SharedEqual(AsBytes(), other.AsBytes());
        case Kind::Ints: return SharedEqual(AsInts(), other.AsInts());
        case Kind::Floats: {
            const auto& a = AsFloats();
            const auto& b = other.AsFloats();
            return a == b || FloatsEqual(*a, *b);
        }
        case Kind::Vector2s: {
            const auto& a = AsVector2s();
            const auto& b = other.AsVector2s();
            return a == b || VectorsEqual(*a, *b);
        }
        case Kind::Vector3s: {
            const auto& a = AsVector3s();
            const auto& b = other.AsVector3s();
            return a == b || VectorsEqual(*a, *b);
        }
        case Kind::Vector4s: {
            const auto& a = AsVector4s();
            const auto& b = other.AsVector4s();
            return a == b || VectorsEqual(*a, *b);
        }
        case Kind::Color32s: return SharedEqual(AsColor32s(), other.AsColor32s());
        case Kind::List: return SharedEqual(AsList(), other.AsList());
        case Kind::Table: return SharedEqual(AsTable(), other.AsTable());
    }
    return false;
}

bool Value::SameAs(const Value& other) const {
    if (storage_.index() != other.storage_.index()) {
        return false;
    }
    switch (GetKind()) {
        case Kind::Bools: return AsBools() == other.AsBools();
        case Kind::Bytes: return AsBytes() == other.AsBytes();
        case Kind::Ints: return AsInts() == other.AsInts();
        case Kind::Floats: return AsFloats() == other.AsFloats();
        case Kind::Vector2s: return AsVector2s() == other.AsVector2s();
        case Kind::Vector3s: return AsVector3s() == other.AsVector3s();
        case Kind::Vector4s: return AsVector4s() == other.AsVector4s();
        case Kind::Color32s: return AsColor32s() == other.AsColor32s();
        case Kind::List: return AsList() == other.AsList();
        case Kind::Table: return AsTable() == other.AsTable();
        default: return *this == other;
    }
}

std::string Value::ToText() const {
    switch (GetKind()) {
        case Kind::Null: return "null";
        case Kind::Bool: return AsBool() ? "True" : "False";
        case Kind::Int: return std::to_string(AsInt());
        case Kind::Long: return std::to_string(AsLong());
        case Kind::Float: return ShortestText(AsFloat());
        case Kind::Double: return ShortestText(AsDouble());
        case Kind::String: return AsString();
        case Kind::Date: return AsDate().ToString();
        case Kind::Vector2: {
            const DataVector2 v = AsVector2();
            return Parenthesized("(", {ShortestText(v.x), ShortestText(v.y)});
        }
        case Kind::Vector3: {
            const DataVector3 v = AsVector3();
            return Parenthesized("(", {ShortestText(v.x), ShortestText(v.y), ShortestText(v.z)});
        }
        case Kind::Vector4: {
            const DataVector4 v = AsVector4();
            return Parenthesized("(", {ShortestText(v.x), ShortestText(v.y), ShortestText(v.z), ShortestText(v.w)});
        }
        case Kind::Color32: {
            const DataColor32 c = AsColor32();
            return Parenthesized("RGBA(", {std::to_string(c.r), std::to_string(c.g), std::to_string(c.b), std::to_string(c.a)});
        }
        case Kind::Bools: return "bool array[" + std::to_string(AsBools()->size()) + "]";
        case Kind::Bytes: return "byte array[" + std::to_string(AsBytes()->size()) + "]";
        case Kind::Ints: return "int array[" + std::to_string(AsInts()->size()) + "]";
        case Kind::Floats: return "float array[" + std::to_string(AsFloats()->size()) + "]";
        case Kind::Vector2s: return "vector2 array[" + std::to_string(AsVector2s()->size()) + "]";
        case Kind::Vector3s: return "vector3 array[" + std::to_string(AsVector3s()->size()) + "]";
        case Kind::Vector4s: return "vector4 array[" + std::to_string(AsVector4s()->size()) + "]";
        case Kind::Color32s: return "color32 array[" + std::to_string(AsColor32s()->size()) + "]";
        case Kind::List: return "list[" + std::to_string(AsList()->Count()) + "]";
        case Kind::Table: return "table[" + std::to_string(AsTable()->Count()) + "]";
    }
    return "";
}
