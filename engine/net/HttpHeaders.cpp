/*
 * Keeps header fields in a plain vector in the order they were added and finds them by linear
 * scan, so order and repeated names survive. Lookups, replacement and removal go through
 * NamesEqual, which ignores ASCII case. Storing does not validate: IsValidName and IsValidValue
 * are separate checks for the caller to make.
 */
#include "engine/net/HttpHeaders.h"

#include <algorithm>

namespace engine {
namespace {

// Touches only A to Z, independent of the locale, so bytes outside ASCII compare exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

bool HttpHeaders::NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

bool HttpHeaders::IsValidName(std::string_view name) {
    if (name.empty()) return false;
    static constexpr std::string_view kSeparators = "()<>@,;:\\\"/[]?={} \t";
    // Unsigned, so bytes from 128 up land in the upper range test rather than turning negative.
    // "Content-Type" passes; "Content Type" and "Host:" do not.
    for (unsigned char c : name) {
        if (c <= 32 || c >= 127 || kSeparators.find(char(c)) != std::string_view::npos) return false;
    }
    return true;
}

// An empty value is valid.
bool HttpHeaders::IsValidValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// The kept field takes the new spelling of the name as well. With A:1, B:2, a:3, setting "a" to 9
// leaves a:9, B:2.
void HttpHeaders::Set(std::string_view name, std::string_view value) {
    auto first = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return NamesEqual(f.first, name); });
    if (first == fields_.end()) {
        fields_.emplace_back(std::string(name), std::string(value));
        return;
    }
    first->first = std::string(name);
    first->second = std::string(value);
    fields_.erase(std::remove_if(first + 1, fields_.end(), [&](const Field& f) { return NamesEqual(f.first, name); }),
                  fields_.end());
}

void HttpHeaders::Add(std::string_view name, std::string_view value) {
    fields_.emplace_back(std::string(name), std::string(value));
}

void HttpHeaders::Remove(std::string_view name) {
    fields_.erase(std::remove_if(fields_.begin(), fields_.end(), [&](const Field& f) { return NamesEqual(f.first, name); }),
                  fields_.end());
}

// Joins the text as it is, with no separator, and does nothing on an empty list. The last field in
// the list is extended, which after Set may not be the one just set.
void HttpHeaders::AppendToLast(std::string_view more) {
    if (!fields_.empty()) fields_.back().second += more;
}

bool HttpHeaders::Contains(std::string_view name) const {
    return std::any_of(fields_.begin(), fields_.end(), [&](const Field& f) { return NamesEqual(f.first, name); });
}

// Scans from the back so that the latest field wins. nullopt means no such field, which differs
// from a field with an empty value.
std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
    for (auto it = fields_.rbegin(); it != fields_.rend(); ++it) {
        if (NamesEqual(it->first, name)) return it->second;
    }
    return std::nullopt;
}

std::vector<std::string> HttpHeaders::GetAll(std::string_view name) const {
    std::vector<std::string> values;
    for (const Field& f : fields_) {
        if (NamesEqual(f.first, name)) values.push_back(f.second);
    }
    return values;
}

}  // namespace engine
