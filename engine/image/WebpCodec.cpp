/*
 * Decodes a still WebP picture from memory into an Image. The header is read first, so animated or
 * oversized pictures are refused before pixel memory is allocated; libwebp then writes straight
 * into the image's own buffer. Errors leave through ImageCodec::Fail, while a good image goes
 * through ImageCodec::Finish together with the caller's options.
 */
#include "engine/image/WebpCodec.h"

#include <webp/decode.h>

#include <string>

namespace engine {
namespace {

// Statuses without a case of their own are reported as BitstreamError.
ImageError FromStatus(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OK: return ImageError::None;
        case VP8_STATUS_NOT_ENOUGH_DATA: return ImageError::NotEnoughData;
        case VP8_STATUS_UNSUPPORTED_FEATURE: return ImageError::UnsupportedFeature;
        case VP8_STATUS_INVALID_PARAM: return ImageError::InvalidParam;
        default: return ImageError::BitstreamError;
    }
}

}  // namespace

ImageDecodeResult WebpCodec::Decode(std::span<const uint8_t> bytes, const ImageDecodeOptions& options) {
    WebPBitstreamFeatures features;
    VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
    if (status != VP8_STATUS_OK) return ImageCodec::Fail(FromStatus(status), "WebP header");
    if (features.has_animation) return ImageCodec::Fail(ImageError::UnsupportedFeature, "animated WebP");
    if (!options.limits.Allows(features.width, features.height))
        return ImageCodec::Fail(ImageError::TooLarge, "WebP of " + std::to_string(features.width) + "x" +
                                                          std::to_string(features.height) +
                                                          " is beyond the image limits");
    // Opaque pictures take 3 bytes per pixel instead of 4. The colorspace chosen below must match
    // this format, or libwebp would write pixels of the wrong size.
    const bool alpha = features.has_alpha != 0;
    Image image(features.width, features.height, alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24);

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return ImageCodec::Fail(ImageError::InvalidParam, "WebP version");
    config.output.colorspace = alpha ? MODE_RGBA : MODE_RGB;
    // The image owns the memory, so libwebp must neither allocate nor free it.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.pixels().data();
    config.output.u.RGBA.stride = static_cast<int>(image.rowBytes());
    config.output.u.RGBA.size = image.pixels().size();
    config.options.flip = 1;  // bottom-up rows
    status = WebPDecode(bytes.data(), bytes.size(), &config);
    // Runs before the status check so that a failed decode is cleaned up too; external pixels are
    // left alone.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) return ImageCodec::Fail(FromStatus(status), "WebP data");
    return ImageCodec::Finish(std::move(image), options);
}

}  // namespace engine
