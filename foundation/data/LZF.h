#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Raw LZF streams through liblzf, as book records ("out.datalzf") and ".borlzf" resources store
// them: no header and no stored length, so the decompressed size is found by trying.
class LZF {
public:
    // The largest output Decompress will produce; bigger (or endless) streams are refused.
    static constexpr size_t MaxDecompressedSize = size_t{256} << 20;

    // The compressed form of `bytes` (empty for empty input).
    static std::vector<uint8_t> Compress(std::span<const uint8_t> bytes);

    // Decompresses into a buffer of four times the input that doubles while liblzf reports it too
    // small, up to `maxSize`. False with a reason for corrupt or oversized input, and for input cut
    // inside a token; `out` is then empty. The stream has no end marker, so input cut between
    // tokens gives a shorter output: the BOR decoder behind it refuses that.
    static bool Decompress(std::span<const uint8_t> bytes, std::vector<uint8_t>& out, std::string& error,
                           size_t maxSize = MaxDecompressedSize);
};
