#include "engine/image/Image.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct FormatCase {
    TextureFormat format;
    Rgba8 written;
    Rgba8 read;  // what the format keeps of it
};

class ImageFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(ImageFormatTest, PixelKeepsWhatItsFormatCanHold) {
    const FormatCase& c = GetParam();
    Image image(3, 2, c.format);
    image.SetPixel(2, 1, c.written);
    EXPECT_EQ(image.GetPixel(2, 1), c.read);
    // Neighbours stay zero-filled (read through the format).
    EXPECT_EQ(image.GetPixel(0, 0), Image::Decode(c.format, std::vector<uint8_t>(4, 0).data()));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ImageFormatTest,
    testing::Values(FormatCase{TextureFormat::RGBA32, {10, 20, 30, 40}, {10, 20, 30, 40}},
                    FormatCase{TextureFormat::RGB24, {10, 20, 30, 40}, {10, 20, 30, 255}},
                    FormatCase{TextureFormat::A8, {10, 20, 30, 40}, {255, 255, 255, 40}},
                    // 4 bits per channel: 255 stays 255, 136 (8/15) survives exactly, 0 stays 0.
                    FormatCase{TextureFormat::RGBA4444, {255, 136, 0, 255}, {255, 136, 0, 255}},
                    FormatCase{TextureFormat::RGB565, {255, 0, 255, 7}, {255, 0, 255, 255}}));

TEST(ImageTest, Rgb565StoresRedInTheHighBitsOfALittleEndianWord) {
    // GL's GL_UNSIGNED_SHORT_5_6_5 reads a native uint16 with red in bits 11-15.
    Image image(1, 1, TextureFormat::RGB565);
    image.SetPixel(0, 0, {255, 0, 0, 255});
    EXPECT_EQ(image.pixels()[0], 0x00);
    EXPECT_EQ(image.pixels()[1], 0xf8);
}

TEST(ImageTest, OutOfRangeAccessReadsZeroAndWritesNothing) {
    Image image(2, 2, TextureFormat::RGBA32);
    image.Fill({1, 2, 3, 4});
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
        image.SetPixel(x, y, {9, 9, 9, 9});
        EXPECT_EQ(image.GetPixel(x, y), (Rgba8{0, 0, 0, 0}));
    }
    for (uint8_t b : image.pixels()) EXPECT_NE(b, 9);
}

TEST(ImageTest, ConvertAndFlipKeepPixelsInPlace) {
    Image image(2, 3, TextureFormat::RGBA32);
    image.SetPixel(1, 0, {200, 100, 50, 255});
    Image rgb = image.ConvertTo(TextureFormat::RGB24);
    EXPECT_EQ(rgb.GetPixel(1, 0), (Rgba8{200, 100, 50, 255}));
    rgb.FlipVertically();
    EXPECT_EQ(rgb.GetPixel(1, 2), (Rgba8{200, 100, 50, 255}));
    EXPECT_EQ(rgb.GetPixel(1, 0), (Rgba8{0, 0, 0, 255}));
}

}  // namespace
}  // namespace engine
