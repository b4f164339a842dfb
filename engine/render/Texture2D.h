#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/render/Texture.h"

namespace engine {

// A picture in memory in one of the TextureFormat layouts, rows bottom to top (row 0 is v = 0).
// Pixel writes are CPU-side until Apply(), which hands them to the backend on the next draw.
class Texture2D : public Texture {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    explicit Texture2D(Image image, bool mipChain = false);
    Texture2D(const Texture2D& other) = default;

    // Decodes PNG, JPEG or WebP bytes; nullptr with the reason in `error` (and a log line).
    static std::unique_ptr<Texture2D> Decode(std::span<const uint8_t> bytes, const ImageDecodeOptions& options = {},
                                             ImageDecodeResult* error = nullptr);

    TextureFormat format() const { return image_.format(); }
    bool isReadable() const { return readable_; }
    const Image& image() const { return image_; }

    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    // Bilinear sample at texture coordinates, honouring the wrap mode.
    Color GetPixelBilinear(float u, float v) const;
    void SetPixel(int x, int y, const Color& color);
    std::vector<Color32> GetPixels32() const;
    std::vector<Color> GetPixels() const;
    // Whole-texture writes: the array must hold width * height pixels, else nothing changes and
    // false is returned with a log line.
    bool SetPixels32(std::span<const Color32> pixels);
    bool SetPixels(std::span<const Color> pixels);
    // A block at (x, y) of w * h pixels, which must lie inside the texture.
    bool SetPixels32(int x, int y, int w, int h, std::span<const Color32> pixels);
    void Fill(const Color32& color);

    // Raw bytes in the texture's own format; the size must match exactly.
    bool LoadRawTextureData(std::span<const uint8_t> bytes);
    std::span<const uint8_t> GetRawTextureData() const { return image_.pixels(); }
    // The same bytes to fill in place (a producer such as a video frame writes each frame straight
    // into the texture); empty once the texture is no longer readable. Apply() afterwards.
    std::span<uint8_t> GetWritableRawTextureData() { return readable_ ? std::span<uint8_t>(image_.pixels()) : std::span<uint8_t>(); }

    // Replaces size, format and pixels with a decoded image; on failure the texture is unchanged.
    bool LoadImage(std::span<const uint8_t> bytes, bool markNonReadable = false);
    std::vector<uint8_t> EncodeToPNG() const;
    std::vector<uint8_t> EncodeToJPG(int quality = 75) const;

    // New size and format; the pixels become zero.
    bool Reinitialize(int width, int height, TextureFormat format, bool mipChain);
    bool Reinitialize(int width, int height) { return Reinitialize(width, height, format(), mipmaps()); }

    // Hands the pixels to the backend. makeNoLongerReadable: pixel reads and writes are refused
    // from now on (the backend may drop the CPU copy once it has uploaded it).
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

    // Copies a rectangle (bottom-left origin) of the active render target (RenderTexture::active,
    // else the frame) into this texture at (destX, destY). Parts outside either are skipped.
    bool ReadPixels(int x, int y, int width, int height, int destX, int destY);

    Texture2D* AsTexture2D() override { return this; }

    // Backend side: the pixels were uploaded; an unreadable texture drops its CPU copy now.
    void OnUploaded();

private:
    bool Writable(const char* operation) const;

    Image image_;
    bool readable_ = true;
};

}  // namespace engine
