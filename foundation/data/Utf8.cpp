#include "foundation/data/Utf8.h"

#include <cstring>

bool Utf8::IsAscii(std::string_view text) {
    const char* p = text.data();
    size_t n = text.size();
    while (n >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull) {
            return false;
        }
        p += 8;
        n -= 8;
    }
    while (n--) {
        if (static_cast<unsigned char>(*p++) & 0x80) {
            return false;
        }
    }
    return true;
}

uint32_t Utf8::Next(std::string_view text, size_t& index) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    const unsigned char lead = s[index];
    if (lead < 0x80) {
        ++index;
        return lead;
    }
    size_t length;
    uint32_t cp;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        ++index;
        return Replacement;
    }
    for (size_t k = 1; k < length; ++k) {
        if (index + k >= size) {
            index += k;
            return Replacement;
        }
        const unsigned char c = s[index + k];
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (c < lo || c > hi) {
            index += k;
            return Replacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    index += length;
    return cp;
}

Utf8::Scan Utf8::Examine(std::string_view text) {
    Scan scan;
    size_t i = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    while (i < text.size()) {
        // Runs of ASCII are the common case.
        if (s[i] < 0x80) {
            ++i;
            ++scan.units;
            continue;
        }
        scan.ascii = false;
        const size_t start = i;
        const uint32_t cp = Next(text, i);
        if (cp == Replacement && !(i - start == 3 && s[start] == 0xEF && s[start + 1] == 0xBF && s[start + 2] == 0xBD)) {
            scan.valid = false;
        }
        scan.units += cp >= 0x10000 ? 2 : 1;
    }
    return scan;
}

void Utf8::Append(std::string& out, uint32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        cp = Replacement;
    }
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8::Sanitize(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const uint32_t cp = Next(text, i);
        if (cp == Replacement) {
            Append(out, cp);
        } else {
            out.append(text.data() + start, i - start);
        }
    }
    return out;
}

std::string Utf8::FromUtf16BigEndian(const uint8_t* bytes, size_t units) {
    std::string out;
    out.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        uint32_t u = (static_cast<uint32_t>(bytes[2 * i]) << 8) | bytes[2 * i + 1];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const uint32_t next = (static_cast<uint32_t>(bytes[2 * i + 2]) << 8) | bytes[2 * i + 3];
            if (next >= 0xDC00 && next <= 0xDFFF) {
                u = 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
        }
        Append(out, u);  // a lone surrogate becomes U+FFFD
    }
    return out;
}
