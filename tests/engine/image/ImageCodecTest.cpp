/*
 * Tests decoding, encoding, type detection and file writing for PNG, JPEG and WebP. Helpers at the
 * top build input without the codec under test where they can: PNG chunks by hand, JPEG through
 * libjpeg and WebP through libwebp. Image rows run bottom-up while these files store the top row
 * first, so many checks look at particular rows to catch a missing flip. Damaged and oversized
 * inputs come from one table, each paired with the error and limits it is decoded with.
 */
#include "engine/image/ImageCodec.h"

#include <gtest/gtest.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "testing/servers/TempFolder.h"

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

// --- A PNG writer of our own, straight from the file format, so the decoder is checked against
// bytes it did not make itself.
void Put32(Bytes& out, uint32_t v) {
    // Most significant byte first, as PNG requires: 70000 is 0x00011170 and goes out as 00 01 11
    // 70.
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// Writes length, type, data and checksum. The type must have four characters; empty data is fine
// and gives a 12-byte chunk.
void Chunk(Bytes& out, const char* type, const Bytes& data) {
    // The length counts the data alone, whereas the checksum below covers type and data together.
    Put32(out, static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// rows: top-down, each row's raw bytes without the filter byte.
Bytes HandPng(uint32_t width, uint32_t height, uint8_t colorType, uint8_t bitDepth, const std::vector<Bytes>& rows,
              const Bytes& palette = {}, const Bytes& transparency = {}) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    Put32(ihdr, width);
    Put32(ihdr, height);
    // The file wants bit depth before colour type, the reverse of this function's parameters. The
    // three zeros select the standard compression and filter methods and no interlacing.
    ihdr.insert(ihdr.end(), {bitDepth, colorType, 0, 0, 0});
    Chunk(out, "IHDR", ihdr);
    // The order matters: PNG requires the palette before the transparency table, and both before
    // the image data. An empty argument leaves its chunk out.
    if (!palette.empty()) Chunk(out, "PLTE", palette);
    if (!transparency.empty()) Chunk(out, "tRNS", transparency);
    {
        // Headers are read up to the first data chunk, so even an image we expect to be refused
        // by its header carries one.
        Bytes raw = rows.empty() ? Bytes{0} : Bytes{};
        for (const Bytes& row : rows) {
            raw.push_back(0);  // filter: none
            raw.insert(raw.end(), row.begin(), row.end());
        }
        // compressBound gives the worst-case size for the buffer; compress then overwrites size
        // with the real length, and the resize drops the unused tail.
        uLongf size = compressBound(static_cast<uLong>(raw.size()));
        Bytes packed(size);
        compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
        packed.resize(size);
        Chunk(out, "IDAT", packed);
    }
    Chunk(out, "IEND", {});
    return out;
}

// Top row red, green; bottom row blue, half-transparent white.
Bytes SmallRgbaPng() {
    // Colour type 6 with 8 bits is RGBA, so each row holds two pixels of four bytes.
    return HandPng(2, 2, 6, 8, {{255, 0, 0, 255, 0, 255, 0, 255}, {0, 0, 255, 255, 255, 255, 255, 128}});
}

// Red rises with y and blue falls, so an upside-down result is easy to tell. At h = 16, row 0 is
// (0, 60, 255) and row 15 is (255, 60, 0). h must be at least 2, because the ramp divides by h -
// 1.
Image Gradient(int w, int h) {
    Image image(w, h, TextureFormat::RGB24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, {static_cast<uint8_t>(255 * y / (h - 1)), 60, static_cast<uint8_t>(255 - 255 * y / (h - 1)), 255});
    return image;
}

// A JPEG made with libjpeg directly (grey or CMYK), for the kinds our encoder does not write.
Bytes RawJpeg(J_COLOR_SPACE space, int components, int w, int h) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // Given a null buffer and zero size, libjpeg allocates the memory itself and leaves it to the
    // caller to free.
    jpeg_mem_dest(&info, &mem, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = components;
    info.in_color_space = space;
    // The defaults are chosen from in_color_space, so that field has to be set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // One row of middle values, written again for each scanline: a flat image whose decoded grey
    // should be about 128.
    std::vector<uint8_t> row(static_cast<size_t>(w * components), 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The pointer and size are final only after jpeg_finish_compress, and the bytes are copied
    // before the buffer is freed.
    Bytes out(mem, mem + size);
    std::free(mem);
    return out;
}

Bytes LosslessWebp(const std::vector<uint8_t>& rgbaTopDown, int w, int h) {
    uint8_t* out = nullptr;
    // The fourth argument is the stride: rows are packed, four bytes to a pixel.
    const size_t size = WebPEncodeLosslessRGBA(rgbaTopDown.data(), w, h, w * 4, &out);
    Bytes bytes(out, out + size);
    // libwebp allocated the buffer, so its own function releases it once the bytes are copied.
    WebPFree(out);
    return bytes;
}

Bytes LossyWebpRgb(const Image& bottomUp) {
    // libwebp expects the top row first, so a converted copy is flipped and the caller's image
    // stays as it was.
    Image topDown = bottomUp.ConvertTo(TextureFormat::RGB24);
    topDown.FlipVertically();
    uint8_t* out = nullptr;
    // The stride comes from rowBytes rather than width * 3, which stays right whatever row size
    // the image reports.
    const size_t size = WebPEncodeRGB(topDown.pixels().data(), topDown.width(), topDown.height(),
                                      static_cast<int>(topDown.rowBytes()), 95.0f, &out);
    Bytes bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

void ExpectNear(Rgba8 actual, Rgba8 expected, int tolerance, const std::string& where) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << where;
}

TEST(PngDecodeTest, RowsComeBottomUpWithTheirExactValues) {
    ImageDecodeResult r = ImageCodec::Decode(SmallRgbaPng());
    ASSERT_TRUE(r.ok()) << r.message;
    ASSERT_EQ(r.image.format(), TextureFormat::RGBA32);
    EXPECT_EQ(r.image.GetPixel(0, 1), (Rgba8{255, 0, 0, 255}));  // the file's top row is our last
    EXPECT_EQ(r.image.GetPixel(1, 1), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(r.image.GetPixel(0, 0), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(r.image.GetPixel(1, 0), (Rgba8{255, 255, 255, 128}));
}

TEST(PngDecodeTest, EveryColourKindBecomesRgbOrRgba) {
    // Colour types as PNG numbers them: 0 grey, 2 RGB, 3 palette, 4 grey with alpha. In the
    // palette case the first pixel has index 1, which picks the second colour (40, 50, 60) and the
    // second transparency entry, 17. In the 16-bit case 0x8000 lies about halfway and becomes 128.
    const struct {
        const char* what;
        Bytes png;
        TextureFormat format;
        Rgba8 topLeft;
    } cases[] = {
        {"grey", HandPng(1, 1, 0, 8, {{77}}), TextureFormat::RGB24, {77, 77, 77, 255}},
        {"grey with alpha", HandPng(1, 1, 4, 8, {{77, 9}}), TextureFormat::RGBA32, {77, 77, 77, 9}},
        {"rgb", HandPng(1, 1, 2, 8, {{1, 2, 3}}), TextureFormat::RGB24, {1, 2, 3, 255}},
        {"16-bit rgb", HandPng(1, 1, 2, 16, {{0xff, 0xff, 0x80, 0x00, 0x00, 0x00}}), TextureFormat::RGB24,
         {255, 128, 0, 255}},
        {"palette with transparency", HandPng(2, 1, 3, 8, {{1, 0}}, {10, 20, 30, 40, 50, 60}, {255, 17}),
         TextureFormat::RGBA32, {40, 50, 60, 17}},
    };
    for (const auto& c : cases) {
        ImageDecodeResult r = ImageCodec::Decode(c.png);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.message;
        EXPECT_EQ(r.image.format(), c.format) << c.what;
        // The top-left pixel is at y = height - 1. The tolerance of 1 allows for different
        // rounding from 16 to 8 bits, where 0x8000 scales to 127.5.
        ExpectNear(r.image.GetPixel(0, r.image.height() - 1), c.topLeft, 1, c.what);
    }
}

TEST(PngEncodeTest, RoundTripKeepsEveryPixelAndFormat) {
    for (TextureFormat f : {TextureFormat::RGBA32, TextureFormat::RGB24}) {
        Image image(5, 3, f);
        // The values stay under 256 (at most 200, 160 and 104), so none wraps in the casts.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                image.SetPixel(x, y, {static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 80), 7, static_cast<uint8_t>(100 + x)});
        ImageDecodeResult r = ImageCodec::Decode(ImageCodec::EncodePng(image));
        ASSERT_TRUE(r.ok()) << r.message;
        EXPECT_EQ(r.image.format(), f);
        // Compares raw bytes, which covers row order as well as colour.
        EXPECT_EQ(r.image.pixels(), image.pixels());
    }
}

TEST(JpegCodecTest, RoundTripIsCloseAndTheRightWayUp) {
    Image image = Gradient(16, 16);
    Bytes jpeg = ImageCodec::EncodeJpeg(image, 95);
    ASSERT_EQ(ImageCodec::Detect(jpeg), ImageFileType::Jpeg);
    ImageDecodeResult r = ImageCodec::Decode(jpeg);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.image.format(), TextureFormat::RGB24);
    // JPEG is lossy, hence the tolerance of 12. A flipped result would still fail, since red and
    // blue differ by 255 between these two rows.
    ExpectNear(r.image.GetPixel(8, 15), image.GetPixel(8, 15), 12, "top row");
    ExpectNear(r.image.GetPixel(8, 0), image.GetPixel(8, 0), 12, "bottom row");
}

TEST(JpegCodecTest, GreyDecodesAsRgbAndCmykIsRefused) {
    // The single grey channel is spread over red, green and blue, and alpha reads as 255.
    ImageDecodeResult grey = ImageCodec::Decode(RawJpeg(JCS_GRAYSCALE, 1, 8, 8));
    ASSERT_TRUE(grey.ok()) << grey.message;
    ExpectNear(grey.image.GetPixel(3, 3), {128, 128, 128, 255}, 2, "grey");

    ImageDecodeResult cmyk = ImageCodec::Decode(RawJpeg(JCS_CMYK, 4, 8, 8));
    EXPECT_EQ(cmyk.error, ImageError::UnsupportedFeature);
}

TEST(WebpDecodeTest, LosslessDecodesExactlyAndBottomUp) {
    // Top-down rows as WebP stores them: top row red, transparent; bottom row green, blue.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 255, 255};
    ImageDecodeResult r = ImageCodec::Decode(LosslessWebp(rgba, 2, 2));
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.image.format(), TextureFormat::RGBA32);
    EXPECT_EQ(r.image.GetPixel(0, 1), (Rgba8{255, 0, 0, 255}));
    // Only alpha is compared: the encoder may change the colour under a fully transparent pixel.
    EXPECT_EQ(r.image.GetPixel(1, 1).a, 0);
    EXPECT_EQ(r.image.GetPixel(0, 0), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(r.image.GetPixel(1, 0), (Rgba8{0, 0, 255, 255}));
}

TEST(WebpDecodeTest, LossyWithoutAlphaIsRgbAndConvertsToTheAskedFormat) {
    Image image = Gradient(16, 16);
    Bytes webp = LossyWebpRgb(image);
    ImageDecodeResult plain = ImageCodec::Decode(webp);
    ASSERT_TRUE(plain.ok()) << plain.message;
    EXPECT_EQ(plain.image.format(), TextureFormat::RGB24);
    // Row 14 has red 238, and its mirror, row 1, has 17, so a tolerance of 16 can't hide a flip.
    ExpectNear(plain.image.GetPixel(8, 14), image.GetPixel(8, 14), 16, "near the top");

    // The same bytes are decoded into each requested format. Without a request, as above, the
    // file's own kind decides.
    for (TextureFormat f : {TextureFormat::RGBA32, TextureFormat::RGBA4444, TextureFormat::RGB565, TextureFormat::A8}) {
        ImageDecodeOptions options;
        options.format = f;
        ImageDecodeResult r = ImageCodec::Decode(webp, options);
        ASSERT_TRUE(r.ok()) << TextureFormatName(f);
        EXPECT_EQ(r.image.format(), f);
        EXPECT_EQ(r.image.width(), 16);
    }
}

// --- Bytes from outside: whatever is wrong with them, the answer is an error, never a crash or a
// huge allocation.
struct Refusal {
    std::string what;
    Bytes bytes;
    ImageError error;
    // Left as {} in the table, this keeps the default limits.
    ImageLimits limits;
};

Bytes Truncated(Bytes b, size_t keep) {
    // The min means that a keep beyond the end changes nothing instead of padding with zeros.
    b.resize(std::min(keep, b.size()));
    return b;
}

// Scans for the first FF C0 pair and stops there; the loop bound keeps the last patched byte, i +
// 8, inside the buffer. Without such a pair the bytes come back unchanged.
Bytes WithHugeJpegSize(Bytes b) {
    // Patch the frame header (SOF0: FF C0, length, precision, height, width).
    for (size_t i = 0; i + 8 < b.size(); ++i)
        if (b[i] == 0xff && b[i + 1] == 0xc0) {
            b[i + 5] = b[i + 6] = 0xfd;
            b[i + 7] = b[i + 8] = 0xe8;
            break;
        }
    return b;
}

Bytes CorruptPngData(Bytes b) {
    for (size_t i = 0; i + 4 < b.size(); ++i)
        if (std::memcmp(&b[i], "IDAT", 4) == 0) {
            // The data starts at i + 4, so this hits its third byte. An XOR with a non-zero value
            // is sure to change it, and the chunk length stays correct, so the file still reads as
            // complete.
            b[i + 6] ^= 0x5a;  // inside the compressed data: the chunk's checksum no longer matches
            break;
        }
    return b;
}

std::vector<Refusal> Refusals() {
    const Bytes png = ImageCodec::EncodePng(Gradient(32, 32));
    Image noisy = Gradient(64, 64);
    // The casts wrap, so neighbouring pixels jump: red is 222 at i = 6 and 3 at i = 7. Such noise
    // compresses poorly, so scan data makes up much of the file and a cut at half its length falls
    // within it.
    for (int i = 0; i < 64 * 64; ++i) noisy.SetPixel(i % 64, i / 64, {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 11), 9, 255});
    const Bytes jpeg = ImageCodec::EncodeJpeg(noisy, 90);
    const Bytes webp = LossyWebpRgb(Gradient(32, 32));
    ImageLimits tiny;
    // Below the width of every sample used with it: 32 for the PNG and WebP, 64 for the JPEG.
    tiny.maxDimension = 16;
    ImageLimits fewPixels;
    // 992 pixels against the 1024 of a 32 x 32 image, so the pixel count alone causes the refusal
    // while the side limit keeps its default.
    fewPixels.maxPixels = 32 * 31;
    // The shortest cuts keep 8 bytes of PNG, 3 of JPEG and 12 of WebP, enough to recognise the
    // type, so the answer is NotEnoughData and not UnknownFormat. The 70000 x 70000 PNG has no
    // rows, because its header alone must lead to the refusal.
    return {
        {"empty", {}, ImageError::UnknownFormat, {}},
        {"not an image", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}, ImageError::UnknownFormat, {}},
        {"png signature only", Truncated(png, 8), ImageError::NotEnoughData, {}},
        {"png cut in its data", Truncated(png, png.size() / 2), ImageError::NotEnoughData, {}},
        {"png with corrupt data", CorruptPngData(png), ImageError::BitstreamError, {}},
        {"png claiming 70000 x 70000", HandPng(70000, 70000, 6, 8, {}), ImageError::TooLarge, {}},
        {"png wider than allowed", png, ImageError::TooLarge, tiny},
        {"png with more pixels than allowed", png, ImageError::TooLarge, fewPixels},
        {"jpeg markers only", Truncated(jpeg, 3), ImageError::NotEnoughData, {}},
        {"jpeg cut in its data", Truncated(jpeg, jpeg.size() / 2), ImageError::NotEnoughData, {}},
        {"jpeg claiming 65000 x 65000", WithHugeJpegSize(jpeg), ImageError::TooLarge, {}},
        {"jpeg wider than allowed", jpeg, ImageError::TooLarge, tiny},
        {"webp header only", Truncated(webp, 12), ImageError::NotEnoughData, {}},
        {"webp cut in its data", Truncated(webp, webp.size() / 2), ImageError::NotEnoughData, {}},
        {"webp wider than allowed", webp, ImageError::TooLarge, tiny},
    };
}

TEST(ImageCodecTest, RefusesBrokenAndOversizedImagesWithAReason) {
    for (const Refusal& c : Refusals()) {
        ImageDecodeOptions options;
        options.limits = c.limits;
        ImageDecodeResult r = ImageCodec::Decode(c.bytes, options);
        EXPECT_EQ(r.error, c.error) << c.what << " (" << ImageErrorName(r.error) << ": " << r.message << ")";
        // A refused decode hands back no partly filled image.
        EXPECT_TRUE(r.image.empty()) << c.what;
    }
}

TEST(ImageCodecTest, ErrorNamesAreTheDecoderWords) {
    EXPECT_EQ(ImageErrorName(ImageError::NotEnoughData), "NOT_ENOUGH_DATA");
    EXPECT_EQ(ImageErrorName(ImageError::BitstreamError), "BITSTREAM_ERROR");
    EXPECT_EQ(ImageErrorName(ImageError::UnsupportedFeature), "UNSUPPORTED_FEATURE");
}

TEST(ImageCodecTest, WritePngCreatesAFileThatDecodesBack) {
    const pbtest::TempFolder folder("image-codec");
    const std::string& dir = folder.path();
    const std::string path = dir + "/out.png";
    Image image = Gradient(4, 4);
    ASSERT_TRUE(ImageCodec::WritePng(image, path));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    Bytes bytes;
    // An int, not a byte, so that EOF stays distinct from a 0xff in the file.
    int ch;
    while ((ch = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(ch));
    std::fclose(f);
    ImageDecodeResult r = ImageCodec::Decode(bytes);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.image.pixels(), image.pixels());
    // A missing folder is reported as failure; it is not created.
    EXPECT_FALSE(ImageCodec::WritePng(image, dir + "/missing-folder/out.png"));
}

TEST(ImageCodecTest, WriteFileWritesWhatTheNameSays) {
    const pbtest::TempFolder folder("image-codec");
    const Image image = Gradient(16, 8);
    const struct {
        const char* name;
        ImageFileType written;  // Unknown: refused
    } cases[] = {
        {"shot.png", ImageFileType::Png},   {"shot.PNG", ImageFileType::Png},   {"shot.jpg", ImageFileType::Jpeg},
        {"shot.JPEG", ImageFileType::Jpeg}, {"shot.bmp", ImageFileType::Unknown}, {"shot", ImageFileType::Unknown},
        {"shot.webp", ImageFileType::Unknown},  // read, never written
    };
    for (const auto& c : cases) {
        const std::string path = folder / c.name;
        std::string error;
        const bool ok = ImageCodec::WriteFile(image, path, &error);
        EXPECT_EQ(ok, c.written != ImageFileType::Unknown) << c.name << ": " << error;
        if (!ok) {
            // The refusal has to name the extensions that would be accepted.
            EXPECT_NE(error.find(".png, .jpg or .jpeg"), std::string::npos) << c.name << ": " << error;
            continue;
        }
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << c.name;
        Bytes bytes;
        for (int ch; (ch = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(ch));
        std::fclose(f);
        // Detect looks at the bytes, so a file with the right name but the wrong encoding fails
        // here.
        EXPECT_EQ(ImageCodec::Detect(bytes), c.written) << c.name;
        ImageDecodeResult r = ImageCodec::Decode(bytes);
        ASSERT_TRUE(r.ok()) << c.name;
        EXPECT_EQ(r.image.width(), 16) << c.name;
    }
    // Only the last path component counts: the .png belongs to a folder, and "shot" has no
    // extension.
    EXPECT_EQ(ImageCodec::FileTypeOfName("a.dir.png/shot"), ImageFileType::Unknown);
    std::string error;
    // The extension is fine here, so the failure comes from opening the file, and the message
    // carries the path and the system's reason.
    EXPECT_FALSE(ImageCodec::WriteFile(image, folder / "missing-folder/out.png", &error));
    EXPECT_NE(error.find("missing-folder/out.png: No such file or directory"), std::string::npos) << error;
}

// Bleeding happens on the decoded pixels, before the conversion the caller asked for.
TEST(ImageCodecTest, DecodeCanBleedIntoClearPixelsBeforeConverting) {
    // Only pixel 0 is set; pixel 1 keeps its zero fill and is the clear pixel the bleed may
    // colour.
    Image cutOut(2, 1, TextureFormat::RGBA32);
    cutOut.SetPixel(0, 0, {255, 0, 0, 255});
    const Bytes png = ImageCodec::EncodePng(cutOut);
    ImageDecodeOptions options;
    EXPECT_EQ(ImageCodec::Decode(png, options).image.GetPixel(1, 0), (Rgba8{0, 0, 0, 0}));
    options.bleedIntoTransparent = true;
    // The neighbour's red arrives but alpha stays 0, so the pixel remains invisible.
    EXPECT_EQ(ImageCodec::Decode(png, options).image.GetPixel(1, 0), (Rgba8{255, 0, 0, 0}));
    options.format = TextureFormat::RGBA4444;
    // Both 255 and 0 survive the trip through 4 bits, so the expected value is the same as before
    // the conversion.
    EXPECT_EQ(ImageCodec::Decode(png, options).image.GetPixel(1, 0), (Rgba8{255, 0, 0, 0}));
}

}  // namespace
}  // namespace engine
