#include "foundation/data/TableError.h"

void TableError::Record(Reason why, std::string_view atKey, Value::Kind found, const char* wanted) {
    if (reason != Reason::None) {
        return;
    }
    reason = why;
    key = std::string(atKey);
    storedKind = found;
    expectedKind = wanted ? wanted : "";
}

std::string TableError::Message() const {
    switch (reason) {
        case Reason::None: return "";
        case Reason::InvalidKind:
            return "Invalid kind for key \"" + key + "\": expected " + expectedKind + ", found " +
                   Value::KindName(storedKind);
        case Reason::DuplicateKey: return "Duplicate key: \"" + key + "\"";
    }
    return "";
}
