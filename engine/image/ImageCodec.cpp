/*
 * Picks a decoder from the leading bytes of the input, and an encoder from the extension of the
 * output name. Decode hands the bytes to the PNG, JPEG or WebP codec; the PNG and JPEG ones end in
 * Finish or Fail here, so bleeding, conversion and error results are handled in one place.
 * WriteFile encodes fully in memory before WriteBytes opens the target, so an image that cannot be
 * encoded leaves an existing file untouched.
 */
#include "engine/image/ImageCodec.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/image/JpegCodec.h"
#include "engine/image/PngCodec.h"
#include "engine/image/WebpCodec.h"

namespace engine {

std::string_view ImageErrorName(ImageError error) {
    switch (error) {
        case ImageError::None: return "SUCCESS";
        case ImageError::NotEnoughData: return "NOT_ENOUGH_DATA";
        case ImageError::BitstreamError: return "BITSTREAM_ERROR";
        case ImageError::UnsupportedFeature: return "UNSUPPORTED_FEATURE";
        case ImageError::TooLarge: return "TOO_LARGE";
        case ImageError::InvalidParam: return "INVALID_PARAM";
        case ImageError::UnknownFormat: return "UNKNOWN_FORMAT";
    }
    // Reached only by a value outside the enum. The views returned point at literals and stay
    // valid for the whole run.
    return "?";
}

// Each test checks the length first, so short or empty input falls through to Unknown. A PNG cut
// inside its 8-byte signature is therefore reported as an unknown format, not as truncated.
ImageFileType ImageCodec::Detect(std::span<const uint8_t> b) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) return ImageFileType::Png;
    if (b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff) return ImageFileType::Jpeg;
    // Bytes 4 to 7 hold the RIFF chunk size, which is skipped here.
    if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0)
        return ImageFileType::Webp;
    return ImageFileType::Unknown;
}

ImageDecodeResult ImageCodec::Decode(std::span<const uint8_t> bytes, const ImageDecodeOptions& options) {
    switch (Detect(bytes)) {
        case ImageFileType::Png: return PngCodec::Decode(bytes, options);
        case ImageFileType::Jpeg: return JpegCodec::Decode(bytes, options);
        case ImageFileType::Webp: return WebpCodec::Decode(bytes, options);
        case ImageFileType::Unknown: break;
    }
    return Fail(ImageError::UnknownFormat, "not a PNG, JPEG or WebP image");
}

std::vector<uint8_t> ImageCodec::EncodePng(const Image& image) { return PngCodec::Encode(image); }

std::vector<uint8_t> ImageCodec::EncodeJpeg(const Image& image, int quality) {
    return JpegCodec::Encode(image, quality);
}

namespace {

// False with the system's reason in `error`.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Saved before fclose, which may overwrite errno.
    const int writeErrno = errno;
    // fclose flushes what stdio still buffers, so a full disk may show up only here; its result
    // counts as much as that of fwrite.
    const bool closed = std::fclose(f) == 0;
    if (written && closed) return true;
    if (error) *error = path + ": " + std::strerror(written ? errno : writeErrno);
    return false;
}

}  // namespace

// Writes PNG whatever the path's extension, and gives no reason on failure.
bool ImageCodec::WritePng(const Image& image, const std::string& path) {
    std::vector<uint8_t> bytes = EncodePng(image);
    return !bytes.empty() && WriteBytes(path, bytes, nullptr);
}

ImageFileType ImageCodec::FileTypeOfName(std::string_view path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "a.b/cover" has no extension. The npos
    // test matters because npos is the largest size_t, and without it "cover.png" would count as
    // having its dot before a slash.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return ImageFileType::Unknown;
    std::string extension(path.substr(dot + 1));
    // tolower is undefined for negative values other than EOF, which a plain char can hold for
    // non-ASCII bytes; hence the cast.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "png") return ImageFileType::Png;
    if (extension == "jpg" || extension == "jpeg") return ImageFileType::Jpeg;
    if (extension == "webp") return ImageFileType::Webp;
    return ImageFileType::Unknown;
}

bool ImageCodec::WriteFile(const Image& image, const std::string& path, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::vector<uint8_t> bytes;
    // The type is settled before any encoding, so a refused extension costs no work.
    switch (FileTypeOfName(path)) {
        case ImageFileType::Png: bytes = EncodePng(image); break;
        case ImageFileType::Jpeg: bytes = EncodeJpeg(image, 90); break;
        case ImageFileType::Webp:
        case ImageFileType::Unknown:
            return fail(path + ": images are written as .png, .jpg or .jpeg files");
    }
    if (bytes.empty()) return fail(path + ": there is no image to write");
    return WriteBytes(path, bytes, error);
}

ImageDecodeResult ImageCodec::Finish(Image image, const ImageDecodeOptions& options) {
    // Has to precede the conversion: bleeding acts only on RGBA32 and would do nothing once the
    // image is, say, RGBA4444.
    if (options.bleedIntoTransparent) image.BleedIntoTransparent();
    ImageDecodeResult result;
    // Moves the pixels when the format already fits, avoiding a second buffer.
    result.image = options.format && *options.format != image.format() ? image.ConvertTo(*options.format)
                                                                        : std::move(image);
    return result;
}

// The image stays empty. Pass something other than None, or ok() would report success.
ImageDecodeResult ImageCodec::Fail(ImageError error, std::string message) {
    ImageDecodeResult result;
    result.error = error;
    result.message = std::move(message);
    return result;
}

}  // namespace engine
