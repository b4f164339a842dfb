#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Standard base64 (RFC 4648, with padding) for byte arrays in typed JSON.
class Base64 {
public:
    static std::string Encode(const std::vector<uint8_t>& bytes);
    // False for characters outside the alphabet, bad padding or a length that is not a multiple
    // of four.
    static bool Decode(std::string_view text, std::vector<uint8_t>& out);
};
