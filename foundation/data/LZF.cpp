#include "foundation/data/LZF.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <lzf.h>

std::vector<uint8_t> LZF::Compress(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> out;
    if (bytes.empty()) {
        return out;
    }
    // Incompressible data grows by one run header per 32 bytes at most.
    out.resize(bytes.size() + bytes.size() / 16 + 64);
    const unsigned int written = lzf_compress(bytes.data(), static_cast<unsigned int>(bytes.size()), out.data(),
                                              static_cast<unsigned int>(out.size()));
    out.resize(written);
    return out;
}

bool LZF::Decompress(std::span<const uint8_t> bytes, std::vector<uint8_t>& out, std::string& error,
                     size_t maxSize) {
    out.clear();
    if (bytes.empty()) {
        return true;
    }
    maxSize = std::min<size_t>(maxSize, UINT_MAX);
    if (bytes.size() > UINT_MAX) {
        error = "compressed data too large";
        return false;
    }
    size_t capacity = std::min(maxSize, std::max<size_t>(bytes.size() * 4, 64));
    for (;;) {
        out.resize(capacity);
        errno = 0;
        const unsigned int produced = lzf_decompress(bytes.data(), static_cast<unsigned int>(bytes.size()), out.data(),
                                                     static_cast<unsigned int>(out.size()));
        if (produced != 0) {
            out.resize(produced);
            return true;
        }
        const int reason = errno;
        if (reason == E2BIG && capacity < maxSize) {
            capacity = std::min(maxSize, capacity * 2);
            continue;
        }
        out.clear();
        out.shrink_to_fit();
        if (reason == E2BIG) {
            error = "decompressed data larger than " + std::to_string(maxSize) + " bytes";
        } else {
            error = "corrupt or truncated LZF data";
        }
        return false;
    }
}
