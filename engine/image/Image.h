#pragma once

#include <cstdint>
#include <vector>

#include "engine/image/TextureFormat.h"

namespace engine {

// One RGBA pixel as bytes; the common currency between formats.
struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// A plain block of pixels. Rows run bottom to top (row 0 is the bottom row), the way textures and
// GL read-back address them; codecs flip to and from the top-down order of image files.
class Image {
public:
    Image() = default;
    Image(int width, int height, TextureFormat format);  // zero-filled

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    size_t rowBytes() const { return static_cast<size_t>(width_) * BytesPerPixel(format_); }

    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    uint8_t* Row(int y) { return pixels_.data() + rowBytes() * static_cast<size_t>(y); }
    const uint8_t* Row(int y) const { return pixels_.data() + rowBytes() * static_cast<size_t>(y); }

    // Reads and writes through RGBA whatever the format (A8 reads as white with that alpha;
    // formats without alpha read alpha 255). Out-of-range coordinates read zero and write nothing.
    Rgba8 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Rgba8 color);
    void Fill(Rgba8 color);

    // A copy in another format (the same image when the format matches).
    Image ConvertTo(TextureFormat format) const;
    void FlipVertically();

    // Gives each fully transparent pixel that touches a visible one (among its eight neighbours)
    // the colour of those neighbours, weighted by their alpha; its alpha stays 0 and every pixel
    // with any alpha keeps its bytes. Bilinear filtering of a cut-out then mixes its edge with its
    // own colour rather than with what the clear pixels happen to hold (black, mostly), which
    // drew a dark rim around it. Only RGBA32 images have such pixels; others are left alone.
    // Returns how many pixels took a colour.
    size_t BleedIntoTransparent();

    static Rgba8 Decode(TextureFormat format, const uint8_t* pixel);
    static void Encode(TextureFormat format, Rgba8 color, uint8_t* pixel);

private:
    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA32;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
