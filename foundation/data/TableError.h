#pragma once

#include <string>
#include <string_view>

#include "foundation/data/Value.h"

// The error channel of the typed getters and table builders where a read "fails": a value of the
// wrong kind, or a key added twice. A TableError records the first failure only, so one object can
// be passed to every read of a record and tested once at the end:
//
//     TableError error;
//     int count = HashtableExtensions::GetInt(data, "count", 0, error);
//     auto name = HashtableExtensions::Get<std::string>(data, "name", error);
//     if (error) { engine::Log::Warning(error.Message()); return false; }
class TableError {
public:
    enum class Reason { None, InvalidKind, DuplicateKey };

    explicit operator bool() const { return reason != Reason::None; }

    // Keeps the first failure; later ones are ignored.
    void Record(Reason why, std::string_view atKey, Value::Kind found, const char* wanted);
    void Clear() { *this = TableError(); }
    // "Invalid kind for key \"count\": expected int, found bool" or "Duplicate key: \"a\"".
    std::string Message() const;

    Reason reason = Reason::None;
    std::string key;
    Value::Kind storedKind = Value::Kind::Null;
    const char* expectedKind = "";
};
