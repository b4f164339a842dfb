#include "engine/image/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

namespace {

// The classic libpng interface: unlike the simplified one it keeps 16-bit samples as they are
// (taking the high byte) instead of treating them as linear light and re-encoding them.
// libpng reports errors by longjmp to the setjmp in each stage; the stages keep no C++ objects with
// destructors alive across libpng calls.
struct PngReader {
    const uint8_t* data;
    size_t size;
    size_t offset;
    bool truncated;
    char message[256];
    png_structp png;
    png_infop info;
    png_uint_32 width;
    png_uint_32 height;
    int channels;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    if (count > r->size - r->offset) {
        r->truncated = true;
        png_error(png, "read beyond end of data");
    }
    std::memcpy(out, r->data + r->offset, count);
    r->offset += count;
}

void OnPngError(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message ? message : "?");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

bool ReadHeader(PngReader& r) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_read_fn(r.png, &r, ReadBytes);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC is still checked, which covers the compressed bytes; the stream's own
    // Adler-32 over the inflated rows would only cost a tenth of the decode again.
    png_set_option(r.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(r.png, r.info);
    int depth = 0, colorType = 0;
    png_get_IHDR(r.png, r.info, &r.width, &r.height, &depth, &colorType, nullptr, nullptr, nullptr);
    // Everything becomes 8-bit RGB or RGBA.
    png_set_strip_16(r.png);
    png_set_packing(r.png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    r.channels = png_get_channels(r.png, r.info);
    return true;
}

// rows: one pointer per row, owned by the caller (so a failure here leaks nothing).
bool ReadRows(PngReader& r, png_bytep* rows) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_image(r.png, rows);
    return true;
}

}  // namespace

ImageDecodeResult PngCodec::Decode(std::span<const uint8_t> bytes, const ImageDecodeOptions& options) {
    if (bytes.size() < 8) return ImageCodec::Fail(ImageError::NotEnoughData, "PNG shorter than its signature");
    auto* r = static_cast<PngReader*>(std::calloc(1, sizeof(PngReader)));
    if (!r) return ImageCodec::Fail(ImageError::InvalidParam, "out of memory");
    r->data = bytes.data();
    r->size = bytes.size();
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, r, OnPngError, OnPngWarning);
    r->info = r->png ? png_create_info_struct(r->png) : nullptr;
    auto release = [r]() {
        png_destroy_read_struct(&r->png, &r->info, nullptr);
        std::free(r);
    };
    if (!r->info) {
        release();
        return ImageCodec::Fail(ImageError::InvalidParam, "libpng could not start");
    }
    if (!ReadHeader(*r)) {
        const ImageError error = r->truncated ? ImageError::NotEnoughData : ImageError::BitstreamError;
        std::string message = r->message;
        release();
        return ImageCodec::Fail(error, message);
    }
    if (!options.limits.Allows(r->width, r->height)) {
        std::string message = "PNG of " + std::to_string(r->width) + "x" + std::to_string(r->height) +
                              " is beyond the image limits";
        release();
        return ImageCodec::Fail(ImageError::TooLarge, message);
    }
    if (r->channels != 3 && r->channels != 4) {
        release();
        return ImageCodec::Fail(ImageError::UnsupportedFeature, "PNG colour layout");
    }
    Image image(static_cast<int>(r->width), static_cast<int>(r->height),
                r->channels == 4 ? TextureFormat::RGBA32 : TextureFormat::RGB24);
    // Rows are read all at once (interlaced files need every row), bottom-up.
    std::vector<png_bytep> rows(r->height);
    for (png_uint_32 y = 0; y < r->height; ++y) rows[y] = image.Row(static_cast<int>(r->height - 1 - y));
    const bool ok = ReadRows(*r, rows.data());
    const ImageError error = r->truncated ? ImageError::NotEnoughData : ImageError::BitstreamError;
    std::string message = r->message;
    release();
    if (!ok) return ImageCodec::Fail(error, message);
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
