#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/image/ImageCodec.h"

namespace engine {

// PNG through libpng's simplified interface (it traps libpng's own errors).
class PngCodec {
public:
    static ImageDecodeResult Decode(std::span<const uint8_t> bytes, const ImageDecodeOptions& options);
    static std::vector<uint8_t> Encode(const Image& image);
};

}  // namespace engine
