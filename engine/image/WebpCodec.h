#pragma once

#include <cstdint>
#include <span>

#include "engine/image/ImageCodec.h"

namespace engine {

// Still WebP pictures through libwebp (lossy and lossless, with or without alpha).
class WebpCodec {
public:
    static ImageDecodeResult Decode(std::span<const uint8_t> bytes, const ImageDecodeOptions& options);
};

}  // namespace engine
