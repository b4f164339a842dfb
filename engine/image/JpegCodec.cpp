#include "engine/image/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

namespace engine {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return: we jump back to the
// caller's setjmp. The functions below keep no C++ objects with destructors alive between the
// setjmp and any libjpeg call, so the jump skips nothing that needs unwinding.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

void OnError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void OnWarning(j_common_ptr info, int level) {
    // A premature end of data is only a warning to libjpeg (it pads with grey); we refuse it.
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

struct DecodeState {
    jpeg_decompress_struct info;
    ErrorManager err;
    int width;
    int height;
    int components;
    J_COLOR_SPACE space;
};

enum class Step { Ok, Failed, TooLarge, Unsupported };

// Stage 1: header only, so the caller can check the size before allocating.
Step ReadHeader(DecodeState& s, const uint8_t* data, size_t size) {
    s.info.err = jpeg_std_error(&s.err.base);
    s.err.base.error_exit = OnError;
    s.err.base.emit_message = OnWarning;
    s.err.truncated = false;
    s.err.message[0] = 0;
    if (setjmp(s.err.jump)) return Step::Failed;
    jpeg_create_decompress(&s.info);
    jpeg_mem_src(&s.info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s.info, TRUE);
    s.width = static_cast<int>(s.info.image_width);
    s.height = static_cast<int>(s.info.image_height);
    s.space = s.info.jpeg_color_space;
    if (s.space == JCS_CMYK || s.space == JCS_YCCK) return Step::Unsupported;
    s.info.out_color_space = s.space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    return Step::Ok;
}

// Stage 2: decode into rows (bottom-up: the first scanline goes to the last row).
Step ReadPixels(DecodeState& s, uint8_t* pixels, size_t rowBytes) {
    if (setjmp(s.err.jump)) return Step::Failed;
    jpeg_start_decompress(&s.info);
    s.components = s.info.output_components;
    while (s.info.output_scanline < s.info.output_height) {
        JSAMPROW row = pixels + rowBytes * (s.info.output_height - 1 - s.info.output_scanline);
        jpeg_read_scanlines(&s.info, &row, 1);
    }
    jpeg_finish_decompress(&s.info);
    return Step::Ok;
}

}  // namespace

ImageDecodeResult JpegCodec::Decode(std::span<const uint8_t> bytes, const ImageDecodeOptions& options) {
    if (bytes.size() < 4) return ImageCodec::Fail(ImageError::NotEnoughData, "JPEG shorter than its markers");
    auto* s = static_cast<DecodeState*>(std::calloc(1, sizeof(DecodeState)));
    if (!s) return ImageCodec::Fail(ImageError::InvalidParam, "out of memory");
    auto finish = [s]() {
        jpeg_destroy_decompress(&s->info);
        std::free(s);
    };
    Step step = ReadHeader(*s, bytes.data(), bytes.size());
    if (step == Step::Failed) {
        std::string message = s->err.message;
        // Running out of input makes libjpeg warn first and then fail on whatever marker is missing.
        const bool truncated = s->err.truncated || s->err.base.msg_code == JERR_INPUT_EMPTY ||
                               s->err.base.msg_code == JERR_INPUT_EOF;
        finish();
        return ImageCodec::Fail(truncated ? ImageError::NotEnoughData : ImageError::BitstreamError, message);
    }
    if (step == Step::Unsupported) {
        finish();
        return ImageCodec::Fail(ImageError::UnsupportedFeature, "CMYK JPEG");
    }
    if (!options.limits.Allows(s->width, s->height)) {
        std::string message = "JPEG of " + std::to_string(s->width) + "x" + std::to_string(s->height) +
                              " is beyond the image limits";
        finish();
        return ImageCodec::Fail(ImageError::TooLarge, message);
    }
    const bool grey = s->info.out_color_space == JCS_GRAYSCALE;
    // Grey decodes as one byte per pixel into a scratch image, then widens to RGB.
    Image image(s->width, s->height, grey ? TextureFormat::A8 : TextureFormat::RGB24);
    step = ReadPixels(*s, image.pixels().data(), image.rowBytes());
    const bool truncated = s->err.truncated;
    std::string message = s->err.message;
    finish();
    if (truncated) return ImageCodec::Fail(ImageError::NotEnoughData, "premature end of JPEG data");
    if (step != Step::Ok) return ImageCodec::Fail(ImageError::BitstreamError, message);
    if (grey) {
        Image rgb(image.width(), image.height(), TextureFormat::RGB24);
        const size_t count = static_cast<size_t>(image.width()) * image.height();
        for (size_t i = 0; i < count; ++i) {
            uint8_t v = image.pixels()[i];
            rgb.pixels()[i * 3] = rgb.pixels()[i * 3 + 1] = rgb.pixels()[i * 3 + 2] = v;
        }
        image = std::move(rgb);
    }
    return ImageCodec::Finish(std::move(image), options);
}

namespace {

struct EncodeState {
    jpeg_compress_struct info;
    ErrorManager err;
    unsigned char* out;
    unsigned long outSize;
};

bool Compress(EncodeState& s, const uint8_t* pixels, int width, int height, size_t rowBytes, int quality) {
    s.info.err = jpeg_std_error(&s.err.base);
    s.err.base.error_exit = OnError;
    if (setjmp(s.err.jump)) return false;
    jpeg_create_compress(&s.info);
    jpeg_mem_dest(&s.info, &s.out, &s.outSize);
    s.info.image_width = static_cast<JDIMENSION>(width);
    s.info.image_height = static_cast<JDIMENSION>(height);
    s.info.input_components = 3;
    s.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&s.info);
    jpeg_set_quality(&s.info, quality, TRUE);
    jpeg_start_compress(&s.info, TRUE);
    while (s.info.next_scanline < s.info.image_height) {
        // The file's first scanline is the image's top row, our last.
        JSAMPROW row = const_cast<uint8_t*>(pixels + rowBytes * (height - 1 - s.info.next_scanline));
        jpeg_write_scanlines(&s.info, &row, 1);
    }
    jpeg_finish_compress(&s.info);
    return true;
}

}  // namespace

std::vector<uint8_t> JpegCodec::Encode(const Image& source, int quality) {
    if (source.empty()) return {};
    const Image rgb = source.ConvertTo(TextureFormat::RGB24);
    auto* s = static_cast<EncodeState*>(std::calloc(1, sizeof(EncodeState)));
    if (!s) return {};
    quality = quality < 1 ? 1 : quality > 100 ? 100 : quality;
    std::vector<uint8_t> out;
    if (Compress(*s, rgb.pixels().data(), rgb.width(), rgb.height(), rgb.rowBytes(), quality))
        out.assign(s->out, s->out + s->outSize);
    jpeg_destroy_compress(&s->info);
    std::free(s->out);
    std::free(s);
    return out;
}

}  // namespace engine
