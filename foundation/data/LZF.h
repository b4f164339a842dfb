#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/data/CodecResult.h"

// Raw LZF streams through liblzf, as book records ("out.datalzf") and ".borlzf" resources store
// them: no header and no stored length, so the decompressed size is found by trying.
class LZF {
public:
    // The largest output Decompress will produce; bigger (or endless) streams are refused.
    static constexpr size_t MaxDecompressedSize = size_t{256} << 20;

    // The compressed form of `bytes` (empty for empty input). Fails only for input of 4 GiB or more,
    // which liblzf cannot take.
    static EncodeResult Compress(std::span<const uint8_t> bytes);

    // Decompresses into a buffer of four times the input that doubles while liblzf reports it too
    // small, up to `maxSize`. Fails with a reason for corrupt or oversized input, and for input cut
    // inside a token. The stream has no end marker, so input cut between tokens gives a shorter
    // output: the BOR decoder behind it refuses that.
    static EncodeResult Decompress(std::span<const uint8_t> bytes, size_t maxSize = MaxDecompressedSize);
};
