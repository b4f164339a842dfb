/*
 * Tests the pixel container: what each format keeps of a colour, how pixels lie in memory, access
 * outside the bounds, conversion, flipping, and the bleeding of colour into clear pixels. Images
 * start zero-filled, and several tests rely on that for the pixels they never set. The bleed tests
 * cover the weighted colours, the picture's borders and the inputs that must stay untouched.
 */
#include "engine/image/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

// One write and read pair; the two colours differ wherever the format drops a channel.
struct FormatCase {
    TextureFormat format;
    Rgba8 written;
    Rgba8 read;  // what the format keeps of it
};

class ImageFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(ImageFormatTest, PixelKeepsWhatItsFormatCanHold) {
    const FormatCase& c = GetParam();
    Image image(3, 2, c.format);
    // (2, 1) is the last pixel of a 3 x 2 image, so a wrong row or pixel size would show in what
    // is read back.
    image.SetPixel(2, 1, c.written);
    EXPECT_EQ(image.GetPixel(2, 1), c.read);
    // Neighbours stay zero-filled (read through the format).
    EXPECT_EQ(image.GetPixel(0, 0), Image::Decode(c.format, std::vector<uint8_t>(4, 0).data()));
}

// Channels a format does not store read as 255: RGB24 and RGB565 lose their alpha, and A8 returns
// white with the written alpha of 40.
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
    // Full red is 31 in five bits, and 31 << 11 is 0xf800: low byte 00 first, then f8.
    image.SetPixel(0, 0, {255, 0, 0, 255});
    EXPECT_EQ(image.pixels()[0], 0x00);
    EXPECT_EQ(image.pixels()[1], 0xf8);
}

TEST(ImageTest, OutOfRangeAccessReadsZeroAndWritesNothing) {
    Image image(2, 2, TextureFormat::RGBA32);
    // A non-zero fill, so a zero read outside the image can't be mistaken for a stored pixel.
    image.Fill({1, 2, 3, 4});
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
        image.SetPixel(x, y, {9, 9, 9, 9});
        EXPECT_EQ(image.GetPixel(x, y), (Rgba8{0, 0, 0, 0}));
    }
    // Catches writes that land on another pixel: without a range check, (2, 0) would address the
    // same bytes as (0, 1).
    for (uint8_t b : image.pixels()) EXPECT_NE(b, 9);
}

TEST(ImageTest, ConvertAndFlipKeepPixelsInPlace) {
    Image image(2, 3, TextureFormat::RGBA32);
    image.SetPixel(1, 0, {200, 100, 50, 255});
    Image rgb = image.ConvertTo(TextureFormat::RGB24);
    EXPECT_EQ(rgb.GetPixel(1, 0), (Rgba8{200, 100, 50, 255}));
    rgb.FlipVertically();
    EXPECT_EQ(rgb.GetPixel(1, 2), (Rgba8{200, 100, 50, 255}));
    // With three rows the flip sends y to 2 - y, so row 0 now holds the untouched row 2; its alpha
    // reads 255 because RGB24 stores none.
    EXPECT_EQ(rgb.GetPixel(1, 0), (Rgba8{0, 0, 0, 255}));
}

// A cut-out as pictures come: an opaque patch and a soft edge in a field of clear black pixels.
TEST(ImageTest, BleedColoursOnlyTheClearPixelsBesideAVisibleOne) {
    Image image(5, 4, TextureFormat::RGBA32);
    const Rgba8 red{200, 40, 20, 255}, softBlue{0, 0, 240, 85};
    image.SetPixel(1, 1, red);
    image.SetPixel(2, 1, softBlue);
    image.SetPixel(4, 3, {7, 7, 7, 0});  // clear, far from both, with a colour of its own
    // A copy from before the bleed, needed below to show that no alpha value changed anywhere.
    const Image before = image;
    EXPECT_EQ(image.BleedIntoTransparent(), 10u);  // the ring of twelve round both, less the two

    // Neighbours are averaged by alpha, and diagonals count. With a single visible neighbour the
    // weight cancels out: at (3, 2) blue is 240 * 85 / 85 = 240, the full colour despite the soft
    // edge.
    const struct {
        const char* what;
        int x, y;
        Rgba8 expected;
    } cases[] = {
        {"the opaque pixel", 1, 1, red},
        {"the partly transparent pixel", 2, 1, softBlue},
        {"a clear pixel touching only red", 0, 0, {200, 40, 20, 0}},
        // Red weighs 255 and blue 85: (200 * 255 + 0 * 85) / 340 = 150, (20 * 255 + 240 * 85) / 340 = 75.
        {"a clear pixel touching both", 1, 2, {150, 30, 75, 0}},
        {"a clear pixel touching only blue", 3, 2, {0, 0, 240, 0}},
        {"a clear pixel out of reach", 4, 3, {7, 7, 7, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(image.GetPixel(c.x, c.y), c.expected) << c.what;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(image.GetPixel(x, y).a, before.GetPixel(x, y).a) << "alpha at " << x << "," << y;
}

TEST(ImageTest, BleedReachesAcrossEveryBorderOfThePicture) {
    const struct {
        // The visible pixel sits at an end or corner. In the 4 x 1 image with it at x = 3, only x
        // = 2 gains colour; a neighbour lookup that wrapped round would also tint x = 0.
        int width, height, visibleX, visibleY;
    } cases[] = {{4, 1, 3, 0}, {4, 1, 0, 0}, {1, 4, 0, 3}, {1, 4, 0, 0}, {3, 3, 2, 2}};
    for (const auto& c : cases) {
        Image image(c.width, c.height, TextureFormat::RGBA32);
        image.SetPixel(c.visibleX, c.visibleY, {9, 99, 199, 255});
        image.BleedIntoTransparent();
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // True for the visible pixel itself too, which keeps its green of 99.
                const bool touches = std::abs(x - c.visibleX) <= 1 && std::abs(y - c.visibleY) <= 1;
                const Rgba8 p = image.GetPixel(x, y);
                EXPECT_EQ(p.g, touches ? 99 : 0) << c.width << "x" << c.height << " at " << x << "," << y;
            }
    }
}

TEST(ImageTest, BleedLeavesPicturesWithoutClearPixelsAlone) {
    Image opaque(3, 3, TextureFormat::RGBA32);
    opaque.Fill({1, 2, 3, 255});
    // Nothing is clear here, so there is nothing to fill; in the next image nothing is visible, so
    // there is no colour to spread.
    EXPECT_EQ(opaque.BleedIntoTransparent(), 0u);
    Image clear(3, 3, TextureFormat::RGBA32);
    EXPECT_EQ(clear.BleedIntoTransparent(), 0u);
    // 36 bytes are 3 x 3 pixels of four bytes each.
    EXPECT_EQ(clear.pixels(), std::vector<uint8_t>(36, 0));
    Image rgb(3, 3, TextureFormat::RGB24);
    // RGB24 has no alpha, so none of its pixels counts as clear.
    EXPECT_EQ(rgb.BleedIntoTransparent(), 0u);
}

}  // namespace
}  // namespace engine
