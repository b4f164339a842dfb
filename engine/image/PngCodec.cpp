#include "engine/image/PngCodec.h"

#include <png.h>

#include <cstring>
#include <string>

namespace engine {

ImageDecodeResult PngCodec::Decode(std::span<const uint8_t> bytes, const ImageDecodeOptions& options) {
    if (bytes.size() < 8) return ImageCodec::Fail(ImageError::NotEnoughData, "PNG shorter than its signature");
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        std::string message = png.message;
        png_image_free(&png);
        return ImageCodec::Fail(ImageError::BitstreamError, message);
    }
    if (!options.limits.Allows(png.width, png.height)) {
        std::string message = "PNG of " + std::to_string(png.width) + "x" + std::to_string(png.height) +
                              " is beyond the image limits";
        png_image_free(&png);
        return ImageCodec::Fail(ImageError::TooLarge, message);
    }
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    Image image(static_cast<int>(png.width), static_cast<int>(png.height),
                alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24);
    // A negative stride makes libpng write the first file row last: bottom-up rows.
    const auto stride = -static_cast<png_int_32>(image.rowBytes());
    if (!png_image_finish_read(&png, nullptr, image.pixels().data(), stride, nullptr)) {
        std::string message = png.message;
        png_image_free(&png);
        const bool truncated = message.find("EOF") != std::string::npos ||
                               message.find("too short") != std::string::npos ||
                               message.find("Not enough") != std::string::npos;
        return ImageCodec::Fail(truncated ? ImageError::NotEnoughData : ImageError::BitstreamError, message);
    }
    return ImageCodec::Finish(std::move(image), options);
}

std::vector<uint8_t> PngCodec::Encode(const Image& source) {
    if (source.empty()) return {};
    const Image* image = &source;
    Image converted;
    if (source.format() != TextureFormat::RGBA32 && source.format() != TextureFormat::RGB24) {
        converted = source.ConvertTo(HasAlpha(source.format()) ? TextureFormat::RGBA32 : TextureFormat::RGB24);
        image = &converted;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image->width());
    png.height = static_cast<png_uint_32>(image->height());
    png.format = image->format() == TextureFormat::RGBA32 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const auto stride = -static_cast<png_int_32>(image->rowBytes());
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(png, size, 0, image->pixels().data(), stride, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image->pixels().data(), stride, nullptr))
        return {};
    out.resize(size);
    return out;
}

}  // namespace engine
