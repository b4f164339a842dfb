#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// Pixel layouts a texture can hold. Bytes per pixel are fixed per format; the 16-bit formats store
// each pixel as one little-endian uint16 (red in the high bits), as GL's packed types expect.
enum class TextureFormat : int32_t {
    RGBA32 = 0,    // r, g, b, a bytes
    RGB24 = 1,     // r, g, b bytes
    A8 = 2,        // alpha byte only
    RGBA4444 = 3,  // uint16: r4 g4 b4 a4
    RGB565 = 4,    // uint16: r5 g6 b5
};

int BytesPerPixel(TextureFormat format);
std::string_view TextureFormatName(TextureFormat format);
bool HasAlpha(TextureFormat format);

}  // namespace engine
