/*
 * Caps downloads by kind of file, judges whether a running one still moves, and puts a failure
 * into words. It keeps no state of its own: the stall window lives in two variables that the
 * caller passes by reference on each call.
 */
#include "player/assets/FetchLimits.h"

#include "engine/image/ImageCodec.h"
#include "engine/net/WebRequest.h"
#include "foundation/data/LZF.h"

namespace ViziVuzuza {

uint64_t FetchLimits::MaxRecordBytes() { return LZF::MaxDecompressedSize; }

uint64_t FetchLimits::MaxImageBytes() {
    // Four bytes a pixel, with room for the file's own headers and chunks.
    return uint64_t(engine::ImageLimits{}.maxPixels) * 4 + (uint64_t(1) << 20);
}

uint64_t FetchLimits::MaxBytesFor(AssetsManager::Type type) {
    using Type = AssetsManager::Type;
    switch (type) {
        case Type::Image:
        case Type::ExternalImage: return MaxImageBytes();
        case Type::Audio:
        case Type::ExternalAudio: return kMaxSoundBytes;
        case Type::Bundle: return kMaxBundleBytes;
        case Type::Binary:
        case Type::LZFCompressedData:
        case Type::Unknown: break;
    }
    // Any type without a cap of its own ends up here and is held to the record's size.
    return MaxRecordBytes();
}

// Time adds up in elapsed, and bytes are compared only once it passes ten seconds. With
// windowStart at 50000, a count of 60240 opens a new window from there, while 60239 is a stall.
bool FetchLimits::Stalled(float& elapsed, uint64_t& windowStart, float dt, uint64_t received) {
    elapsed += dt;
    if (elapsed <= kWindowSeconds) return false;
    if (received >= windowStart + kMinBytesPerWindow) {
        elapsed = 0.0f;
        windowStart = received;
        return false;
    }
    // Neither variable is reset on a stall. The caller must start a new window itself, or the next
    // call reports a stall again unless enough bytes arrived meanwhile.
    return true;
}

std::string FetchLimits::StallText(const std::string& url) {
    return "the download of " + url + " stalled (under " + std::to_string(kMinBytesPerWindow / 1024) + " KiB in " +
           std::to_string(int(kWindowSeconds)) + " s)";
}

// Reads the live request, so call it before the request is dropped.
std::string FetchLimits::Describe(const engine::WebRequest& request, const std::string& url) {
    using F = engine::WebRequest::Failure;
    switch (request.failure()) {
        case F::Http: return "HTTP " + std::to_string(request.responseCode()) + " for " + url;
        case F::Refused: return "connection refused by " + url;
        case F::UnknownHost: return "no such host: " + url;
        case F::TimedOut: return "no answer in time from " + url;
        case F::Tls:
            // The library's own text carries numeric codes; what it means is said in words.
            if (request.error().find("wrong version number") != std::string::npos)
                return "secure connection to " + url + " failed: the server does not speak https; is it plain http?";
            return "secure connection to " + url + " failed in the TLS handshake; check the address and the server";
        case F::Certificate:
            return "secure connection to " + url + " failed: its certificate was not accepted; check the server's "
                   "certificate or the CA bundle (PB_CA_BUNDLE)";
        case F::TooLarge: return url + " is larger than a file of its kind may be";
        case F::CutShort: return "the download of " + url + " was cut short";
        case F::Aborted: return "the download of " + url + " was stopped";
        case F::None:
        case F::Other: break;
    }
    // Failures with no sentence above keep the request's own text, if it has one.
    return request.error().empty() ? "cannot fetch " + url : request.error() + " for " + url;
}

}  // namespace ViziVuzuza
