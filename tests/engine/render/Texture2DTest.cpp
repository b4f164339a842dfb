/*
 * Exercises the pixel copy that Texture2D keeps on the CPU: conversion per format, refusal of
 * badly sized writes, wrapped and filtered reads, and PNG encoding and loading. Refused operations
 * are checked by their result and their log lines, and where pixels can still be read, by those
 * being unchanged. Two counters are told apart, one for pixel data and one for sampling settings.
 */
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/BuiltinTextures.h"

namespace engine {
namespace {

TEST(Texture2DTest, PixelsRoundTripInEveryFormatFromTheBottomLeft) {
    // What comes back is what the format can hold. Formats without alpha read as 255, and A8 keeps
    // only alpha and reads as white. The RGBA4444 values survive four bits a channel because they
    // are multiples of 17: 136 is 8 * 17.
    const struct {
        TextureFormat format;
        Color32 written;
        Color32 read;
    } cases[] = {
        {TextureFormat::RGBA32, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {TextureFormat::RGB24, {10, 20, 30, 40}, {10, 20, 30, 255}},
        {TextureFormat::A8, {10, 20, 30, 40}, {255, 255, 255, 40}},
        {TextureFormat::RGBA4444, {255, 0, 136, 255}, {255, 0, 136, 255}},
        {TextureFormat::RGB565, {255, 0, 255, 0}, {255, 0, 255, 255}},
    };
    for (const auto& c : cases) {
        Texture2D t(3, 2, c.format);
        std::vector<Color32> pixels(6, Color32(0, 0, 0, 0));
        pixels[0] = c.written;  // the first pixel is the bottom-left one
        ASSERT_TRUE(t.SetPixels32(pixels)) << TextureFormatName(c.format);
        EXPECT_EQ(t.GetPixel32(0, 0), c.read) << TextureFormatName(c.format);
        EXPECT_EQ(t.GetPixels32()[0], c.read) << TextureFormatName(c.format);
        // Six pixels with no padding between rows; an odd width of 3 would show padding in the
        // narrower formats.
        EXPECT_EQ(t.GetRawTextureData().size(), 6u * BytesPerPixel(c.format));
    }
}

TEST(Texture2DTest, WrongSizedWritesAreRefusedAndChangeNothing) {
    Texture2D t(2, 2);
    t.Fill({1, 2, 3, 4});
    LogCapture log;
    std::vector<Color32> three(3);
    EXPECT_FALSE(t.SetPixels32(three));
    // Starting at x = 1 with width 2 would end at x = 3 in a texture 2 wide.
    EXPECT_FALSE(t.SetPixels32(1, 1, 2, 1, std::vector<Color32>(2)));  // runs past the right edge
    EXPECT_FALSE(t.SetPixels32(-1, 0, 1, 1, std::vector<Color32>(1)));
    // Four pixels at four bytes each need 16 bytes, so this is one short.
    EXPECT_FALSE(t.LoadRawTextureData(std::vector<uint8_t>(15)));
    // One line for each of the four refused calls.
    EXPECT_EQ(log.Lines().size(), 4u);
    for (const Color32& c : t.GetPixels32()) EXPECT_EQ(c, Color32(1, 2, 3, 4));
}

TEST(Texture2DTest, UnreadableTexturesRefusePixelAccess) {
    Texture2D t(2, 2);
    // The second argument gives up the readable copy, after which reading, writing and encoding
    // are all refused.
    t.Apply(false, true);
    EXPECT_FALSE(t.isReadable());
    LogCapture log;
    EXPECT_TRUE(t.GetPixels32().empty());
    EXPECT_FALSE(t.SetPixels32(std::vector<Color32>(4)));
    EXPECT_TRUE(t.EncodeToPNG().empty());
    EXPECT_EQ(log.Count("not readable"), 3);
}

TEST(Texture2DTest, OutOfRangeReadsFollowTheWrapMode) {
    Texture2D t(3, 1);
    t.SetPixels32(std::vector<Color32>{{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}});
    // With width 3, Repeat maps 3 to 0 and -1 to 2, and Clamp stops at 0 and 2. Mirror repeats the
    // edge texel, so x from 0 to 5 reads 0, 1, 2, 2, 1, 0, and -1 reads 0.
    const struct {
        TextureWrapMode mode;
        int x;
        uint8_t red;
    } cases[] = {{TextureWrapMode::Repeat, 3, 10}, {TextureWrapMode::Repeat, -1, 30}, {TextureWrapMode::Clamp, 7, 30},
                 {TextureWrapMode::Clamp, -4, 10}, {TextureWrapMode::Mirror, 3, 30},  {TextureWrapMode::Mirror, -1, 10},
                 {TextureWrapMode::Mirror, 5, 10}};
    for (const auto& c : cases) {
        t.SetWrapMode(c.mode);
        EXPECT_EQ(t.GetPixel32(c.x, 0).r, c.red) << "x " << c.x;
    }
    t.SetWrapMode(TextureWrapMode::Clamp);
    // Texel centres lie at (x + 0.5) / 3, so 0.5 hits the middle texel exactly and gives 20. One
    // third is the border between the first two and gives their mean, 15.
    EXPECT_NEAR(t.GetPixelBilinear(0.5f, 0.5f).r, 20 / 255.0f, 1e-3f);
    EXPECT_NEAR(t.GetPixelBilinear(1.0f / 3, 0.5f).r, 15 / 255.0f, 1e-3f);
}

TEST(Texture2DTest, LoadImageReplacesEverythingOrNothing) {
    // A size and format unlike those of the 1x1 target, so the checks after loading show that both
    // were replaced.
    Texture2D source(3, 2, TextureFormat::RGB24);
    source.SetPixel(2, 1, Color(1, 0, 0));
    const std::vector<uint8_t> png = source.EncodeToPNG();
    ASSERT_FALSE(png.empty());

    Texture2D t(1, 1);
    const uint64_t version = t.version();
    ASSERT_TRUE(t.LoadImage(png));
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.height(), 2);
    EXPECT_EQ(t.format(), TextureFormat::RGB24);
    EXPECT_EQ(t.GetPixel32(2, 1), Color32(255, 0, 0, 255));
    EXPECT_GT(t.version(), version);

    LogCapture log;
    // Keeps the first half of the file, so that decoding starts on real PNG data and then runs
    // out.
    std::vector<uint8_t> broken(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    EXPECT_FALSE(t.LoadImage(broken));
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.GetPixel32(2, 1), Color32(255, 0, 0, 255));
    EXPECT_TRUE(log.Contains("NOT_ENOUGH_DATA"));

    ImageDecodeResult error;
    // Decode makes a new texture, so a failure shows as null, with the reason in the optional
    // result.
    EXPECT_EQ(Texture2D::Decode(broken, {}, &error), nullptr);
    EXPECT_EQ(error.error, ImageError::NotEnoughData);
    EXPECT_NE(Texture2D::Decode(png), nullptr);
}

TEST(Texture2DTest, SamplingChangesDoNotReuploadPixels) {
    Texture2D t(2, 2);
    // Both counters are read before any change. Filter and wrap changes may move only the
    // sampler's, so that they cost no new pixel upload.
    const uint64_t pixels = t.version(), sampler = t.samplerVersion();
    t.SetFilterMode(FilterMode::Point);
    t.SetWrapMode(TextureWrapMode::Clamp);
    EXPECT_EQ(t.version(), pixels);
    EXPECT_GT(t.samplerVersion(), sampler);
    t.SetPixel(0, 0, Color::red());
    EXPECT_EQ(t.version(), pixels);  // written to the CPU copy only
    t.Apply();
    EXPECT_GT(t.version(), pixels);
}

TEST(Texture2DTest, BuiltinTexturesAreSharedByName) {
    Texture2D* white = BuiltinTextures::Get("white");
    ASSERT_NE(white, nullptr);
    // The same pointer comes back on a second request, so callers share one texture.
    EXPECT_EQ(BuiltinTextures::Get("white"), white);
    EXPECT_EQ(white->GetPixel32(0, 0), Color32(255, 255, 255, 255));
    // An unknown name gives null, not a substitute texture.
    EXPECT_EQ(BuiltinTextures::Get("Textures/none"), nullptr);
}

}  // namespace
}  // namespace engine
