/*
 * Both directions run liblzf into a buffer sized here and then cut it to the length the library
 * reports. Compress needs one call with room for the worst case, while Decompress repeats the call
 * with a larger buffer until the output fits or the limit is reached. Empty input succeeds with
 * empty output in both, without calling the library.
 */
#include "foundation/data/LZF.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <lzf.h>

EncodeResult LZF::Compress(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> out;
    if (bytes.empty()) {
        return EncodeResult::Success(std::move(out));
    }
    // Testing the padded size rather than the input size keeps both casts to unsigned int below
    // from cutting a length short.
    if (bytes.size() + bytes.size() / 16 + 64 > UINT_MAX) {
        return EncodeResult::Failure("data of " + std::to_string(bytes.size()) + " bytes is too large to compress");
    }
    // Incompressible data grows by one run header per 32 bytes at most.
    out.resize(bytes.size() + bytes.size() / 16 + 64);
    const unsigned int written = lzf_compress(bytes.data(), static_cast<unsigned int>(bytes.size()), out.data(),
                                              static_cast<unsigned int>(out.size()));
    out.resize(written);
    return EncodeResult::Success(std::move(out));
}

EncodeResult LZF::Decompress(std::span<const uint8_t> bytes, size_t maxSize) {
    std::vector<uint8_t> out;
    if (bytes.empty()) {
        return EncodeResult::Success(std::move(out));
    }
    maxSize = std::min<size_t>(maxSize, UINT_MAX);
    if (bytes.size() > UINT_MAX) {
        return EncodeResult::Failure("compressed data too large");
    }
    size_t capacity = std::min(maxSize, std::max<size_t>(bytes.size() * 4, 64));
    for (;;) {
        out.resize(capacity);
        errno = 0;
        const unsigned int produced = lzf_decompress(bytes.data(), static_cast<unsigned int>(bytes.size()), out.data(),
                                                     static_cast<unsigned int>(out.size()));
        // A result of 0 means failure, with the cause in errno, which is why errno is cleared
        // before each call.
        if (produced != 0) {
            out.resize(produced);
            return EncodeResult::Success(std::move(out));
        }
        const int reason = errno;
        // 100 input bytes try 400, 800, then 1600 bytes. The last try uses exactly maxSize, so
        // E2BIG there is final.
        if (reason == E2BIG && capacity < maxSize) {
            capacity = std::min(maxSize, capacity * 2);
            continue;
        }
        if (reason == E2BIG) {
            return EncodeResult::Failure("decompressed data larger than " + std::to_string(maxSize) + " bytes");
        }
        return EncodeResult::Failure("corrupt or truncated LZF data");
    }
}
