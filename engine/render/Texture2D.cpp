/*
 * Implements a texture whose pixels live in a CPU-side Image until a backend uploads them. The
 * pixel methods first ask Writable(), which refuses once readable_ is false; LoadImage() and
 * Reinitialize() skip that check because they replace the whole image and set the flag anew.
 * Writes such as SetPixel(), SetPixels32() and ReadPixels() change only image_, so Apply() has to
 * follow them. After the upload, OnUploaded() frees the CPU copy of an unreadable texture.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace engine {
namespace {

Rgba8 ToRgba(const Color32& c) { return {c.r, c.g, c.b, c.a}; }
Color32 ToColor32(const Rgba8& c) { return {c.r, c.g, c.b, c.a}; }

// Brings an index into 0..n-1; n must be at least 1. With n = 4, index -1 becomes 3 under Repeat,
// 0 under Clamp and 0 under Mirror, while 5 becomes 1, 3 and 2.
int Wrap(int i, int n, TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Clamp: return std::clamp(i, 0, n - 1);
        case TextureWrapMode::Mirror: {
            int period = 2 * n;
            // In C++ the remainder of a negative number is negative or zero, so the period is
            // added before the second remainder.
            int m = ((i % period) + period) % period;
            return m < n ? m : period - 1 - m;
        }
        case TextureWrapMode::Repeat: break;
    }
    return ((i % n) + n) % n;
}

}  // namespace

// Sizes below 1 are raised to 1, and the fields are read back from the image so that both agree.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : image_(std::max(width, 1), std::max(height, 1), format) {
    width_ = image_.width();
    height_ = image_.height();
    mipmaps_ = mipChain;
}

Texture2D::Texture2D(Image image, bool mipChain) : image_(std::move(image)) {
    // Keeps the size at 1 or more, which Wrap() needs because it divides by it.
    if (image_.empty()) image_ = Image(1, 1, image_.format());
    width_ = image_.width();
    height_ = image_.height();
    mipmaps_ = mipChain;
}

std::unique_ptr<Texture2D> Texture2D::Decode(std::span<const uint8_t> bytes, const ImageDecodeOptions& options,
                                             ImageDecodeResult* error) {
    ImageDecodeResult result = ImageCodec::Decode(bytes, options);
    if (!result.ok()) {
        Log::Warning("Texture2D.Decode: " + std::string(ImageErrorName(result.error)) + " (" + result.message + ")");
        // Moved only after the log line has used the message.
        if (error) *error = std::move(result);
        return nullptr;
    }
    // Clears whatever an earlier failed call left in the caller's object.
    if (error) *error = ImageDecodeResult{};
    return std::make_unique<Texture2D>(std::move(result.image));
}

// Guards reads as well as writes; the operation text serves only the log line.
bool Texture2D::Writable(const char* operation) const {
    if (readable_) return true;
    Log::Error(std::string("Texture2D.") + operation + ": texture '" + name + "' is not readable");
    return false;
}

Color Texture2D::GetPixel(int x, int y) const { return Color(GetPixel32(x, y)); }

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (!Writable("GetPixel")) return {};
    // Out-of-range coordinates follow the wrap mode, as sampling would.
    return ToColor32(image_.GetPixel(Wrap(x, width_, wrapModeU()), Wrap(y, height_, wrapModeV())));
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (!Writable("GetPixelBilinear")) return {};
    // Texel centres lie at half positions: on a width of 4, u = 0.5 gives fx = 1.5, an even mix of
    // texels 1 and 2. At u = 0, fx is -0.5 and x0 is -1, which GetPixel() resolves by the wrap
    // mode.
    const float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) { return GetPixel(x, y); };
    Color bottom = Color::LerpUnclamped(at(x0, y0), at(x0 + 1, y0), tx);
    Color top = Color::LerpUnclamped(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(bottom, top, ty);
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    if (!Writable("SetPixel")) return;
    // Coordinates are not wrapped here as they are in GetPixel32(); the image gets them as given.
    image_.SetPixel(x, y, ToRgba(Color32(color)));
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out;
    if (!Writable("GetPixels32")) return out;
    out.resize(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out[static_cast<size_t>(y) * width_ + x] = ToColor32(image_.GetPixel(x, y));
    return out;
}

std::vector<Color> Texture2D::GetPixels() const {
    // For an unreadable texture this is empty, and so is the result.
    std::vector<Color32> bytes = GetPixels32();
    return std::vector<Color>(bytes.begin(), bytes.end());
}

bool Texture2D::SetPixels32(std::span<const Color32> pixels) {
    return SetPixels32(0, 0, width_, height_, pixels);
}

bool Texture2D::SetPixels(std::span<const Color> pixels) {
    // Checking the count first avoids converting an array that would be refused anyway.
    if (pixels.size() != static_cast<size_t>(width_) * height_) {
        Log::Error("Texture2D.SetPixels: " + std::to_string(pixels.size()) + " pixels for a " +
                   std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return false;
    }
    std::vector<Color32> bytes(pixels.begin(), pixels.end());
    return SetPixels32(bytes);
}

bool Texture2D::SetPixels32(int x, int y, int w, int h, std::span<const Color32> pixels) {
    if (!Writable("SetPixels32")) return false;
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_ ||
        pixels.size() != static_cast<size_t>(w) * h) {
        Log::Error("Texture2D.SetPixels32: block " + std::to_string(w) + "x" + std::to_string(h) + " at " +
                   std::to_string(x) + "," + std::to_string(y) + " with " + std::to_string(pixels.size()) +
                   " pixels does not fit a " + std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return false;
    }
    // The row copy relies on Color32 having the same four-byte layout as an RGBA32 pixel; other
    // formats are converted pixel by pixel.
    if (format() == TextureFormat::RGBA32) {
        for (int row = 0; row < h; ++row)
            std::memcpy(image_.Row(y + row) + static_cast<size_t>(x) * 4, &pixels[static_cast<size_t>(row) * w],
                        static_cast<size_t>(w) * 4);
        return true;
    }
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            image_.SetPixel(x + col, y + row, ToRgba(pixels[static_cast<size_t>(row) * w + col]));
    return true;
}

void Texture2D::Fill(const Color32& color) {
    if (Writable("Fill")) image_.Fill(ToRgba(color));
}

bool Texture2D::LoadRawTextureData(std::span<const uint8_t> bytes) {
    if (!Writable("LoadRawTextureData")) return false;
    if (bytes.size() != image_.pixels().size()) {
        Log::Error("Texture2D.LoadRawTextureData: " + std::to_string(bytes.size()) + " bytes, expected " +
                   std::to_string(image_.pixels().size()));
        return false;
    }
    std::memcpy(image_.pixels().data(), bytes.data(), bytes.size());
    return true;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes, bool markNonReadable) {
    ImageDecodeResult result = ImageCodec::Decode(bytes);
    if (!result.ok()) {
        Log::Warning("Texture2D.LoadImage: " + std::string(ImageErrorName(result.error)) + " (" + result.message + ")");
        return false;
    }
    // Reached only after a successful decode. mipmaps_ keeps its value, and no Apply() is needed
    // because Touch() is called below.
    image_ = std::move(result.image);
    width_ = image_.width();
    height_ = image_.height();
    readable_ = !markNonReadable;
    Touch();
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    if (!Writable("EncodeToPNG")) return {};
    return ImageCodec::EncodePng(image_);
}

std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const {
    if (!Writable("EncodeToJPG")) return {};
    return ImageCodec::EncodeJpeg(image_, quality);
}

bool Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
    // Refuses sizes below 1, where the constructor would raise them, and sides above 16384.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Log::Error("Texture2D.Reinitialize: bad size " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    image_ = Image(width, height, format);
    width_ = width;
    height_ = height;
    mipmaps_ = mipChain;
    // The new image has its own CPU copy, so a texture that was unreadable can be accessed again.
    readable_ = true;
    Touch();
    return true;
}

void Texture2D::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable) {
    // Passing false does not bring access back; only LoadImage() or Reinitialize() can set the
    // flag again.
    if (makeNoLongerReadable) readable_ = false;
    Touch();
}

void Texture2D::OnUploaded() {
    // The size fields stay valid after this. clear() alone would keep the memory reserved, hence
    // the shrink.
    if (!readable_ && !image_.pixels().empty()) {
        image_.pixels().clear();
        image_.pixels().shrink_to_fit();
    }
}

bool Texture2D::ReadPixels(int x, int y, int width, int height, int destX, int destY) {
    if (!Writable("ReadPixels")) return false;
    // Read straight into this texture's layout when the backend can give it (a screen capture of
    // the whole frame is then one row copy per line).
    const bool direct = format() == TextureFormat::RGBA32 || format() == TextureFormat::RGB24;
    // Formats other than RGBA32 and RGB24 are read as RGBA32 and converted by SetPixel() below.
    Image source = RenderSystem::Instance().ReadPixels(RenderTexture::active, x, y, width, height,
                                                       direct ? format() : TextureFormat::RGBA32);
    if (source.empty()) return false;
    // Clips the copy to this texture: at width 100, destX = -10 with a source 50 wide gives
    // columns 0 to 39, read from source column 10 onwards.
    const int x0 = std::max(0, destX), y0 = std::max(0, destY);
    const int x1 = std::min(width_, destX + source.width()), y1 = std::min(height_, destY + source.height());
    // No overlap counts as success, with nothing written.
    if (x1 <= x0 || y1 <= y0) return true;
    const int bpp = BytesPerPixel(format());
    for (int row = y0; row < y1; ++row) {
        if (direct) {
            std::memcpy(image_.Row(row) + static_cast<size_t>(x0) * bpp,
                        source.Row(row - destY) + static_cast<size_t>(x0 - destX) * bpp,
                        static_cast<size_t>(x1 - x0) * bpp);
        } else {
            for (int col = x0; col < x1; ++col) image_.SetPixel(col, row, source.GetPixel(col - destX, row - destY));
        }
    }
    return true;
}

}  // namespace engine
