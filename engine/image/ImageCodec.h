#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/Image.h"

namespace engine {

enum class ImageFileType { Unknown, Png, Jpeg, Webp };

// Why a decode failed. The names follow what a decoder reports, so callers can log them as is.
enum class ImageError {
    None = 0,
    NotEnoughData,       // truncated input
    BitstreamError,      // corrupt input
    UnsupportedFeature,  // valid but a kind we do not read (CMYK JPEG, animated WebP, ...)
    TooLarge,            // dimensions beyond ImageLimits
    InvalidParam,
    UnknownFormat,
};
std::string_view ImageErrorName(ImageError error);

// Bytes of an image come from books and servers: the dimensions are checked before any pixel
// memory is taken. A small file may legitimately declare a huge picture, so the limit is on
// pixels, not on the input size.
struct ImageLimits {
    int maxDimension = 16384;
    int64_t maxPixels = int64_t{16384} * 4096;

    bool Allows(int64_t width, int64_t height) const {
        return width > 0 && height > 0 && width <= maxDimension && height <= maxDimension &&
               width * height <= maxPixels;
    }
};

struct ImageDecodeOptions {
    // Convert into this format; without it PNG and WebP give RGBA32 when they carry alpha and
    // RGB24 otherwise, JPEG gives RGB24.
    std::optional<TextureFormat> format;
    ImageLimits limits;
    // Fully transparent pixels next to visible ones take their colour (Image::BleedIntoTransparent)
    // before any conversion: for pictures that are drawn filtered over others.
    bool bleedIntoTransparent = false;
};

struct ImageDecodeResult {
    Image image;  // rows bottom to top
    ImageError error = ImageError::None;
    std::string message;  // decoder detail for the log
    bool ok() const { return error == ImageError::None; }
};

// The image codecs behind one entry: detect the file type from its first bytes and decode.
class ImageCodec {
public:
    static ImageFileType Detect(std::span<const uint8_t> bytes);
    static ImageDecodeResult Decode(std::span<const uint8_t> bytes, const ImageDecodeOptions& options = {});

    // Encoders take bottom-to-top rows and write ordinary top-down files. An empty vector means
    // the image could not be encoded (empty image).
    static std::vector<uint8_t> EncodePng(const Image& image);
    static std::vector<uint8_t> EncodeJpeg(const Image& image, int quality = 75);
    static bool WritePng(const Image& image, const std::string& path);
    // The file type a name's extension asks for (.png; .jpg or .jpeg; .webp), any case; Unknown
    // for any other name.
    static ImageFileType FileTypeOfName(std::string_view path);
    // Writes PNG or JPEG (quality 90) as the name's extension says; false with the reason in
    // `error` for another extension, an empty image or a file that cannot be written.
    static bool WriteFile(const Image& image, const std::string& path, std::string* error = nullptr);

    // Shared by the decoders: convert to the asked format and report.
    static ImageDecodeResult Finish(Image image, const ImageDecodeOptions& options);
    static ImageDecodeResult Fail(ImageError error, std::string message);
};

}  // namespace engine
