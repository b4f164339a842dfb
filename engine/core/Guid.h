#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// 128-bit identifier; NewGuid makes a random (version 4) one. Text form: 36 lower-case characters,
// 8-4-4-4-12 hexadecimal digits.
class Guid {
public:
    static Guid NewGuid();
    static Guid Empty() { return Guid(); }
    // Accepts the 36-character form in either case; anything else is nullopt.
    static std::optional<Guid> Parse(std::string_view text);

    std::string ToString() const;
    operator std::string() const { return ToString(); }
    bool IsEmpty() const;
    const std::array<uint8_t, 16>& bytes() const { return bytes_; }

    bool operator==(const Guid& o) const { return bytes_ == o.bytes_; }
    bool operator!=(const Guid& o) const { return bytes_ != o.bytes_; }

private:
    std::array<uint8_t, 16> bytes_{};
};

}  // namespace engine
