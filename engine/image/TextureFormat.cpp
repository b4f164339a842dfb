/*
 * Describes each pixel format by its size, name and whether it has alpha. Image computes row sizes
 * and pixel offsets from these sizes, so they must equal the bytes Image::Encode writes.
 */
#include "engine/image/TextureFormat.h"

namespace engine {

int BytesPerPixel(TextureFormat format) {
    switch (format) {
        case TextureFormat::RGBA32: return 4;
        case TextureFormat::RGB24: return 3;
        case TextureFormat::A8: return 1;
        case TextureFormat::RGBA4444: return 2;
        case TextureFormat::RGB565: return 2;
    }
    return 4;
}

std::string_view TextureFormatName(TextureFormat format) {
    switch (format) {
        case TextureFormat::RGBA32: return "RGBA32";
        case TextureFormat::RGB24: return "RGB24";
        case TextureFormat::A8: return "A8";
        case TextureFormat::RGBA4444: return "RGBA4444";
        case TextureFormat::RGB565: return "RGB565";
    }
    return "?";
}

// PngCodec::Encode relies on this to choose between RGBA32 and RGB24, so A8 is written with its
// alpha.
bool HasAlpha(TextureFormat format) {
    return format == TextureFormat::RGBA32 || format == TextureFormat::A8 ||
           format == TextureFormat::RGBA4444;
}

}  // namespace engine
