/*
 * Stores pixels as tightly packed rows in one of five formats and moves colours between them.
 * Decode and Encode hold the byte layouts; pixel access, filling and conversion all go through
 * them with Rgba8 as the middle form, so a new format needs a case in both. The buffer size
 * follows from width, height and format, which the constructor sets together. Flipping and
 * bleeding work on the raw rows in place.
 */
#include "engine/image/Image.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// Spreads 4 bits over the full byte range: 15 gives 255, 8 gives 136.
uint8_t Expand4(unsigned v) { return static_cast<uint8_t>(v * 17); }
// Scales 0..31 to 0..255 with a shift in place of a division: 31 gives 16360 >> 6 = 255, 16 gives
// 8455 >> 6 = 132.
uint8_t Expand5(unsigned v) { return static_cast<uint8_t>((v * 527 + 23) >> 6); }
uint8_t Expand6(unsigned v) { return static_cast<uint8_t>((v * 259 + 33) >> 6); }

}  // namespace

// Negative sizes become 0 and give an empty buffer. rowBytes() reads width_ and format_, so the
// allocation has to come after the initialisers.
Image::Image(int width, int height, TextureFormat format)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), format_(format) {
    pixels_.assign(rowBytes() * static_cast<size_t>(height_), 0);
}

Rgba8 Image::Decode(TextureFormat format, const uint8_t* p) {
    switch (format) {
        case TextureFormat::RGBA32: return {p[0], p[1], p[2], p[3]};
        case TextureFormat::RGB24: return {p[0], p[1], p[2], 255};
        case TextureFormat::A8: return {255, 255, 255, p[0]};
        case TextureFormat::RGBA4444: {
            // Low byte first whatever the machine's byte order, matching Encode. Bytes 0x34 0x12
            // give v = 0x1234, hence r 17, g 34, b 51, a 68.
            unsigned v = p[0] | (p[1] << 8);
            return {Expand4((v >> 12) & 15), Expand4((v >> 8) & 15), Expand4((v >> 4) & 15), Expand4(v & 15)};
        }
        case TextureFormat::RGB565: {
            unsigned v = p[0] | (p[1] << 8);
            return {Expand5((v >> 11) & 31), Expand6((v >> 5) & 63), Expand5(v & 31), 255};
        }
    }
    return {};
}

void Image::Encode(TextureFormat format, Rgba8 c, uint8_t* p) {
    switch (format) {
        case TextureFormat::RGBA32: p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; return;
        case TextureFormat::RGB24: p[0] = c.r; p[1] = c.g; p[2] = c.b; return;
        case TextureFormat::A8: p[0] = c.a; return;
        case TextureFormat::RGBA4444: {
            // Rounded rather than truncated, so 255 stays 15 and 128 becomes 8.
            auto q = [](uint8_t v) { return static_cast<unsigned>((v * 15 + 127) / 255); };
            unsigned v = (q(c.r) << 12) | (q(c.g) << 8) | (q(c.b) << 4) | q(c.a);
            p[0] = static_cast<uint8_t>(v & 0xff);
            p[1] = static_cast<uint8_t>(v >> 8);
            return;
        }
        case TextureFormat::RGB565: {
            // Rounds to nearest: red 128 becomes 4095 / 255 = 16, which Decode turns into 132.
            // Alpha is dropped.
            unsigned r = (c.r * 31 + 127) / 255, g = (c.g * 63 + 127) / 255, b = (c.b * 31 + 127) / 255;
            unsigned v = (r << 11) | (g << 5) | b;
            p[0] = static_cast<uint8_t>(v & 0xff);
            p[1] = static_cast<uint8_t>(v >> 8);
            return;
        }
    }
}

Rgba8 Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    return Decode(format_, Row(y) + static_cast<size_t>(x) * BytesPerPixel(format_));
}

void Image::SetPixel(int x, int y, Rgba8 color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Encode(format_, color, Row(y) + static_cast<size_t>(x) * BytesPerPixel(format_));
}

void Image::Fill(Rgba8 color) {
    const int bpp = BytesPerPixel(format_);
    // Encoded once and then stamped over the buffer; four bytes hold the widest format.
    uint8_t one[4];
    Encode(format_, color, one);
    for (size_t i = 0; i + bpp <= pixels_.size(); i += bpp) std::memcpy(&pixels_[i], one, bpp);
}

Image Image::ConvertTo(TextureFormat format) const {
    if (format == format_) return *this;
    Image out(width_, height_, format);
    const int inBpp = BytesPerPixel(format_), outBpp = BytesPerPixel(format);
    // Rows carry no padding, so one running index finds the same pixel in both buffers.
    const size_t count = static_cast<size_t>(width_) * height_;
    for (size_t i = 0; i < count; ++i)
        Encode(format, Decode(format_, &pixels_[i * inBpp]), &out.pixels_[i * outBpp]);
    return out;
}

void Image::FlipVertically() {
    const size_t row = rowBytes();
    std::vector<uint8_t> tmp(row);
    // Stops at half the height: of 5 rows, 0 and 4 swap, then 1 and 3, and row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = Row(y);
        uint8_t* b = Row(height_ - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

size_t Image::BleedIntoTransparent() {
    if (format_ != TextureFormat::RGBA32 || empty()) return 0;
    // Reads come only from pixels with alpha and writes go only to the colour of pixels without,
    // so one pass in place sees the original colours throughout. Most clear pixels of a picture
    // lie far from its figure: a running OR of the alphas of three columns finds the few that
    // touch it before anything is weighed.
    size_t bled = 0;
    for (int y = 0; y < height_; ++y) {
        // On the first and last row the missing neighbour is replaced by the row itself, which
        // adds nothing to the OR.
        const int y0 = std::max(y - 1, 0), y1 = std::min(y + 1, height_ - 1);
        const uint8_t* up = Row(y0);
        const uint8_t* down = Row(y1);
        uint8_t* row = Row(y);
        auto column = [&](int x) -> unsigned {
            const size_t a = static_cast<size_t>(x) * 4 + 3;
            return up[a] | row[a] | down[a];
        };
        unsigned left = 0, centre = column(0);
        for (int x = 0; x < width_; ++x) {
            const unsigned right = x + 1 < width_ ? column(x + 1) : 0;
            uint8_t* p = row + static_cast<size_t>(x) * 4;
            // A nonzero OR means some alpha in the 3x3 block is above 0, so weight ends up at
            // least 1 and the divisions below are defined.
            if (p[3] == 0 && (left | centre | right) != 0) {
                const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, width_ - 1);
                uint32_t r = 0, g = 0, b = 0, weight = 0;
                for (int ny = y0; ny <= y1; ++ny) {
                    const uint8_t* q = Row(ny) + static_cast<size_t>(x0) * 4;
                    for (int nx = x0; nx <= x1; ++nx, q += 4) {
                        r += uint32_t{q[0]} * q[3];
                        g += uint32_t{q[1]} * q[3];
                        b += uint32_t{q[2]} * q[3];
                        weight += q[3];
                    }
                }
                // Adding half the weight rounds to nearest. Neighbours of red 200 at alpha 255 and
                // red 100 at alpha 51 give (56100 + 153) / 306 = 183.
                p[0] = static_cast<uint8_t>((r + weight / 2) / weight);
                p[1] = static_cast<uint8_t>((g + weight / 2) / weight);
                p[2] = static_cast<uint8_t>((b + weight / 2) / weight);
                ++bled;
            }
            // Slides the window one column on, so each column's alphas are read once per row; the
            // cached values stay valid because alpha is not written here.
            left = centre;
            centre = right;
        }
    }
    return bled;
}

}  // namespace engine
