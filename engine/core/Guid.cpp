/*
 * Makes, prints and reads back identifiers held as sixteen bytes. ToString and Parse use the same
 * layout, so parsing printed text gives the same bytes again.
 */
#include "engine/core/Guid.h"

#include <sys/random.h>

#include <random>

namespace engine {

Guid Guid::NewGuid() {
    Guid g;
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked for, so each pass continues at offset got. An
    // error ends the loop and leaves the rest to the fallback below.
    while (got < g.bytes_.size()) {
        ssize_t n = ::getrandom(g.bytes_.data() + got, g.bytes_.size() - got, 0);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    // The fallback rewrites all sixteen bytes, including those already filled.
    if (got < g.bytes_.size()) {
        std::random_device rd;
        for (auto& b : g.bytes_) b = static_cast<uint8_t>(rd());
    }
    g.bytes_[6] = static_cast<uint8_t>((g.bytes_[6] & 0x0F) | 0x40);  // version 4
    g.bytes_[8] = static_cast<uint8_t>((g.bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return g;
}

std::string Guid::ToString() const {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < bytes_.size(); ++i) {
        // i counts bytes, not characters: the dash before byte 4 lands at character 8, the first
        // position where Parse expects one.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[bytes_[i] >> 4];
        out += digits[bytes_[i] & 0x0F];
    }
    return out;
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Guid g;
    size_t b = 0;
    for (size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // i + 1 stays inside the text, because the length is 36 and every group between dashes has
        // an even number of digits.
        int hi = hex(text[i]), lo = hex(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        g.bytes_[b++] = static_cast<uint8_t>(hi << 4 | lo);
        i += 2;
    }
    return g;
}

bool Guid::IsEmpty() const {
    for (uint8_t b : bytes_)
        if (b) return false;
    return true;
}

}  // namespace engine
