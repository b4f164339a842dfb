// PNG, JPEG and WebP bytes from books and servers: decoding must end in a picture or an error.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/image/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ImageDecodeOptions options;
    // Small enough that a header claiming a big picture cannot exhaust the fuzzer's memory.
    options.limits.maxDimension = 2048;
    options.limits.maxPixels = 1 << 20;
    // The first byte picks a target format, so conversions are exercised too.
    if (size > 0 && (data[0] & 1)) options.format = static_cast<engine::TextureFormat>(data[0] % 5);
    engine::ImageDecodeResult result = engine::ImageCodec::Decode(std::span<const uint8_t>(data, size), options);
    if (result.ok() && result.image.width() * result.image.height() <= 4096) engine::ImageCodec::EncodePng(result.image);
    return 0;
}
