/*
 * Follows a font from loading to glyph pixels: Shape turns text into glyph ids and advances,
 * RequestGlyphs puts those glyphs into the font's texture, and FindGlyph tells where each one
 * lies. Shaping is compared with a separate reference shaper. The texture tests then force the
 * texture to grow, or to start over once it may not grow further. Both are announced through
 * textureRebuilt, one event for all fonts, which is why listeners compare the font they are given
 * and remove themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TextTestSupport.h"
#include "engine/core/Log.h"
#include "engine/text/Font.h"

using engine::Font;
using engine::FontStyle;

namespace {

const std::string kFontPath = Font::kDefaultFontPath;

// Font::Default() hands out one shared object, so tests that limit or fill the texture load a font
// of their own.
std::shared_ptr<Font> FreshFont() { return Font::CreateFromFile(kFontPath); }

// Sum of the texture's alpha under a glyph's texture rectangle.
long InkUnder(const Font& font, const engine::GlyphInfo& g) {
    const auto& atlas = font.atlas();
    // Texture coordinates times the texture size give texel edges, and rounding removes float
    // error: 0.25 in a texture 256 wide is texel 64. The upper edges are exclusive. Because the
    // result is a sum over texels, it stays the same when the texture grows and the glyph moves.
    const int x0 = static_cast<int>(std::lround(g.uMin * atlas.width()));
    const int x1 = static_cast<int>(std::lround(g.uMax * atlas.width()));
    const int y0 = static_cast<int>(std::lround(g.vMin * atlas.height()));
    const int y1 = static_cast<int>(std::lround(g.vMax * atlas.height()));
    long sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += atlas.pixels()[static_cast<size_t>(y) * atlas.width() + x];
    return sum;
}

// Counts rebuilds of one font for as long as it lives. The handler holds this object's address, so
// a counter must not be copied or moved, and the destructor removes the handler before that
// address goes stale.
struct RebuildCounter {
    explicit RebuildCounter(Font* watched) : font(watched) {
        token = Font::textureRebuilt.Add([this](Font* f) {
            if (f == font) ++count;
        });
    }
    ~RebuildCounter() { Font::textureRebuilt.Remove(token); }
    Font* font;
    int token = 0;
    int count = 0;
};

// Requests go by glyph id, not by character, so the text is shaped first; a ligature then gives
// one request for several characters. The size must be the same in both steps and in later
// FindGlyph calls.
std::vector<Font::GlyphRequest> GlyphsOf(Font& font, const std::string& text, int size) {
    std::vector<engine::ShapedGlyph> shaped;
    font.Shape(text, size, shaped);
    std::vector<Font::GlyphRequest> requests;
    for (const auto& g : shaped) requests.push_back({g.glyph, size, FontStyle::Normal});
    return requests;
}

}  // namespace

TEST(Font, ShapesLikeTheReferenceShaper) {
    auto font = FreshFont();
    ASSERT_TRUE(font);
    struct Case {
        const char* text;
        int size;
    };
    const Case cases[] = {
        {"Hello, world", 20},
        {"office AVA Wolf", 32},        // a ligature cluster and kerned pairs
        {"naïve café", 13},             // two-byte characters
        {"e\xcc\x81 combining", 24},    // a combining mark
        {"1234567890 (){}[]", 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool program = false;
        // The flag tells which form of the reference shaper answered, so that a mismatch in glyph
        // count can name it.
        const auto ref = texttest::ReferenceShape(kFontPath, c.text, c.size, &program);
        std::vector<engine::ShapedGlyph> ours;
        font->Shape(c.text, c.size, ours);
        // Must stop the test on a mismatch, because the loop below indexes both lists together.
        ASSERT_EQ(ours.size(), ref.size()) << (program ? "hb-shape" : "hb_shape");
        for (size_t i = 0; i < ref.size(); ++i) {
            EXPECT_EQ(ours[i].glyph, ref[i].glyph) << i;
            EXPECT_EQ(ours[i].cluster, ref[i].cluster) << i;
            // The reference gives advances in 64ths of a pixel: 10.5 pixels is 672.
            EXPECT_EQ(static_cast<int>(ours[i].xAdvance * 64), ref[i].advance64) << i;
        }
        // From the cache the second time, with the clusters moved by the base given.
        std::vector<engine::ShapedGlyph> again;
        font->Shape(c.text, c.size, again, 100);
        ASSERT_EQ(again.size(), ours.size());
        for (size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(again[i].cluster, ours[i].cluster + 100);
    }
}

TEST(Font, MetricsScaleWithTheSize) {
    auto font = FreshFont();
    ASSERT_TRUE(font);
    const auto m20 = font->GetMetrics(20);
    const auto m40 = font->GetMetrics(40);
    EXPECT_GT(m20.ascent, 10);
    EXPECT_LT(m20.descent, 0);
    // Descent is negative, so subtracting it adds the depth below the baseline to the height above
    // it.
    EXPECT_GE(m20.lineHeight, m20.ascent - m20.descent);
    // The tolerance is two 64ths of a pixel, which leaves room for rounding at each size.
    EXPECT_NEAR(m40.ascent, 2 * m20.ascent, 1.0 / 32);
    EXPECT_NEAR(m40.lineHeight, 2 * m20.lineHeight, 1.0 / 32);
    EXPECT_EQ(font->GetMetrics(0).lineHeight, 0);
}

TEST(Font, RefusesMissingAndBrokenFiles) {
    engine::LogCapture log;
    EXPECT_EQ(Font::CreateFromFile("/nonexistent/font.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("Font file not found"));
    // Bytes that are no font, and no bytes at all, both give null instead of a font without
    // glyphs.
    EXPECT_EQ(Font::CreateFromMemory(std::vector<uint8_t>(100, 0x42), "junk"), nullptr);
    EXPECT_EQ(Font::CreateFromMemory({}, "empty"), nullptr);
    EXPECT_TRUE(log.Contains("Not a usable font"));
}

TEST(Font, DefaultFontIsDejaVuSans) {
    auto font = Font::Default();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), "DejaVu Sans");
    EXPECT_TRUE(font->dynamic());
    EXPECT_EQ(Font::Default(), font);
}

TEST(Font, GrowingTheTextureKeepsEveryGlyphsPixels) {
    auto font = FreshFont();
    ASSERT_TRUE(font);
    // High enough that the texture can grow during this test instead of being cleared, which would
    // lose the first glyphs.
    font->SetMaxAtlasSize(2048);
    RebuildCounter rebuilt(font.get());

    auto first = GlyphsOf(*font, "ABCDEFGH", 48);
    ASSERT_TRUE(font->RequestGlyphs(first.data(), first.size()));
    std::vector<long> ink;
    for (const auto& r : first) {
        const auto* g = font->FindGlyph(r.glyph, r.pixelSize, r.style);
        ASSERT_NE(g, nullptr);
        ink.push_back(InkUnder(*font, *g));
        EXPECT_GT(ink.back(), 0);
    }
    // The first eight glyphs fit at the starting size, so the ink sums above are the state before
    // growth.
    EXPECT_EQ(rebuilt.count, 0);
    const int width = font->atlas().width();

    // Big glyphs until the texture has to grow.
    for (int size = 60; size <= 120 && font->atlas().width() == width && font->atlas().height() == width;
         size += 20) {
        auto more = GlyphsOf(*font, "MWQ@%&", size);
        ASSERT_TRUE(font->RequestGlyphs(more.data(), more.size()));
    }
    ASSERT_GT(font->atlas().width() * font->atlas().height(), width * width);
    EXPECT_GE(rebuilt.count, 1);
    EXPECT_EQ(rebuilt.count, font->rebuildCount());
    for (size_t i = 0; i < first.size(); ++i) {
        // Looked up again, because the texture coordinates found before the growth no longer match
        // the larger texture. The ink under the new rectangle must equal the old sum.
        const auto* g = font->FindGlyph(first[i].glyph, first[i].pixelSize, first[i].style);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(InkUnder(*font, *g), ink[i]) << "glyph " << i << " moved without its pixels";
    }
}

TEST(Font, FullLargestTextureStartsOverWithTheCurrentRequest) {
    auto font = FreshFont();
    ASSERT_TRUE(font);
    // So small that the texture soon cannot grow any more and has to be cleared and refilled.
    font->SetMaxAtlasSize(64);
    RebuildCounter rebuilt(font.get());

    auto early = GlyphsOf(*font, "AB", 24);
    ASSERT_TRUE(font->RequestGlyphs(early.data(), early.size()));
    auto late = GlyphsOf(*font, "CDEFGHIJKLMNOP", 24);
    // Too many for one 64x64 texture at once: it is refilled but cannot hold them all.
    font->RequestGlyphs(late.data(), late.size());
    EXPECT_GE(rebuilt.count, 1);
    // Starting over keeps only what the current request asks for, so glyphs from an earlier one
    // are gone and must be requested again.
    EXPECT_EQ(font->FindGlyph(early[0].glyph, 24, FontStyle::Normal), nullptr);

    // Three glyphs do fit, so the overfull request before must not have left the texture unusable.
    auto few = GlyphsOf(*font, "XYZ", 24);
    EXPECT_TRUE(font->RequestGlyphs(few.data(), few.size()));
    for (const auto& r : few) EXPECT_NE(font->FindGlyph(r.glyph, r.pixelSize, r.style), nullptr);

    // A glyph larger than the largest texture fails the request without hanging.
    auto huge = GlyphsOf(*font, "W", 200);
    EXPECT_FALSE(font->RequestGlyphs(huge.data(), huge.size()));
}

TEST(Font, RebuildHandlersThatRequestAgainDoNotLoopForever) {
    auto font = FreshFont();
    ASSERT_TRUE(font);
    font->SetMaxAtlasSize(64);
    auto a = GlyphsOf(*font, "ABCDEFG", 24);
    auto b = GlyphsOf(*font, "HIJKLMN", 24);
    int calls = 0;
    // Two texts that cannot share the texture take turns clearing it.
    const int token = Font::textureRebuilt.Add([&](Font* f) {
        ++calls;
        // Odd calls request b and even calls a, so each rebuild asks for the glyphs it may just
        // have pushed out and can set off another rebuild from inside the handler.
        auto& other = (calls % 2) ? b : a;
        f->RequestGlyphs(other.data(), other.size());
    });
    engine::LogCapture log;
    font->RequestGlyphs(a.data(), a.size());
    font->RequestGlyphs(b.data(), b.size());
    // Removed before the test ends, because the handler refers to locals of this test.
    Font::textureRebuilt.Remove(token);
    // The exact number does not matter; the bound only shows that the nested requests come to an
    // end.
    EXPECT_LT(calls, 20);
}
