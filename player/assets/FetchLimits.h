#pragma once

#include <cstdint>
#include <string>

#include "player/assets/AssetsManager.h"

namespace engine {
class WebRequest;
}

namespace ViziVuzuza {

// How slow and how large a download of a book package may get, and what to say when one fails.
//
// A running fetch is judged in windows of ten seconds of frame time: a window in which fewer than
// kMinBytesPerWindow new bytes arrived counts as a stall. So a server that never answers, stops
// after its headers or drips a byte a second is cut off after ten seconds, while any connection
// moving a kilobyte a second goes on for as long as the file takes.
class FetchLimits {
public:
    static constexpr float kWindowSeconds = AssetsManager::TIMEOUT;
    static constexpr uint64_t kMinBytesPerWindow = 10 * 1024;

    // Response caps by what the file is. A book record (plain or compressed) is held to what its
    // decompression may produce; a picture file to what the largest picture the decoders accept
    // takes uncompressed; a sound to a clip limit no book sound comes near.
    static constexpr uint64_t kMaxSoundBytes = uint64_t(128) << 20;
    static constexpr uint64_t kMaxBundleBytes = uint64_t(512) << 20;
    static uint64_t MaxRecordBytes();
    static uint64_t MaxImageBytes();
    static uint64_t MaxBytesFor(AssetsManager::Type type);

    // Moves a fetch's window on by dt seconds with `received` bytes in so far; true when the window
    // that just closed saw too few of them.
    static bool Stalled(float& elapsed, uint64_t& windowStart, float dt, uint64_t received);
    // The reason a failed fetch of url gives, in words: "HTTP 404 for URL", "connection refused by
    // URL", ...
    static std::string Describe(const engine::WebRequest& request, const std::string& url);
    static std::string StallText(const std::string& url);
};

}  // namespace ViziVuzuza
