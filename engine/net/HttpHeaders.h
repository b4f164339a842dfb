#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// An ordered list of HTTP header fields whose names compare without regard to ASCII case, as
// HTTP defines them ("Content-Range", "content-range" and "CONTENT-RANGE" are one header).
class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    // Replaces every field of that name with one field (kept at the first one's place).
    void Set(std::string_view name, std::string_view value);
    // Adds a field even when one of that name exists (Set-Cookie and the like).
    void Add(std::string_view name, std::string_view value);
    void Remove(std::string_view name);
    // Extends the last field's value (a folded continuation line of an old-style response).
    void AppendToLast(std::string_view more);
    void Clear() { fields_.clear(); }

    bool Contains(std::string_view name) const;
    // The value of the last field of that name: a later field wins, as with repeated headers.
    std::optional<std::string> Get(std::string_view name) const;
    std::vector<std::string> GetAll(std::string_view name) const;

    const std::vector<Field>& fields() const { return fields_; }
    size_t size() const { return fields_.size(); }
    bool empty() const { return fields_.empty(); }

    static bool NamesEqual(std::string_view a, std::string_view b);
    // A name is an HTTP token; a value holds no line break or NUL, so neither can smuggle a second
    // header or a second request into the exchange.
    static bool IsValidName(std::string_view name);
    static bool IsValidValue(std::string_view value);

private:
    std::vector<Field> fields_;
};

}  // namespace engine
