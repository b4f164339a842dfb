#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/image/ImageCodec.h"

namespace engine {

// JPEG through libjpeg(-turbo). Baseline and progressive, grey and colour; CMYK is refused.
class JpegCodec {
public:
    static ImageDecodeResult Decode(std::span<const uint8_t> bytes, const ImageDecodeOptions& options);
    static std::vector<uint8_t> Encode(const Image& image, int quality);
};

}  // namespace engine
