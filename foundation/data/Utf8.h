#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 helpers shared by the codecs. Strings in data trees are UTF-8; the formats count UTF-16
// units (a character beyond U+FFFF is two), so these count them too.
class Utf8 {
public:
    static constexpr uint32_t Replacement = 0xFFFD;

    struct Scan {
        bool ascii = true;   // every byte below 0x80
        bool valid = true;   // well-formed UTF-8 (no surrogates, no overlong forms)
        size_t units = 0;    // UTF-16 units after replacing ill-formed parts with U+FFFD
    };
    static Scan Examine(std::string_view text);

    static bool IsAscii(std::string_view text);

    // Reads one character at `index`; an ill-formed sequence reads as U+FFFD covering its maximal
    // valid prefix (at least one byte), as standard decoders do. Moves `index` past what it read.
    static uint32_t Next(std::string_view text, size_t& index);

    // The text with every ill-formed part replaced by U+FFFD.
    static std::string Sanitize(std::string_view text);
    // Appends the UTF-8 form of a code point (surrogates and values beyond U+10FFFF as U+FFFD).
    static void Append(std::string& out, uint32_t codePoint);

    // UTF-16 big-endian bytes to UTF-8; an unpaired surrogate becomes U+FFFD.
    static std::string FromUtf16BigEndian(const uint8_t* bytes, size_t units);
};
