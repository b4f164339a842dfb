/*
 * Tests the text layout from settings and a string to lines, characters and vertices. Populate is
 * called first, and its results are then read from the generator. Expected widths come from the
 * reference shaper and expected heights from the font's metrics, so the numbers follow the font
 * instead of being written down. The later tests cover size fitting, scaling, malformed input, and
 * keeping the output until Invalidate is called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "engine/text/TextGenerator.h"

using engine::Font;
using engine::HorizontalWrapMode;
using engine::TextAnchor;
using engine::TextGenerationSettings;
using engine::TextGenerator;
using engine::VerticalWrapMode;

namespace {

const std::string kFontPath = Font::kDefaultFontPath;

// With the pivot in the middle, the default area runs from -200 to 200 in x and from -100 to 100
// in y, with y pointing up. Markup is off, so character indices refer to the text as written.
TextGenerationSettings Settings(int size = 20, float width = 400, float height = 200) {
    TextGenerationSettings s;
    s.font = Font::Default();
    s.fontSize = size;
    s.richText = false;
    s.generationExtents = {width, height};
    s.pivot = {0.5f, 0.5f};
    s.textAnchor = TextAnchor::UpperLeft;
    s.horizontalOverflow = HorizontalWrapMode::Wrap;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return s;
}

// The text of each generated line.
std::vector<std::string> LineTexts(const TextGenerator& gen, const std::string& text) {
    // Cuts the text at each line's first character, so the space or newline that ends a line stays
    // with that line, and the last line runs to the end of the text.
    std::vector<std::string> out;
    const auto& lines = gen.lines();
    // Character indices are byte indices for ASCII text.
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t begin = static_cast<size_t>(lines[i].startCharIdx);
        const size_t end = i + 1 < lines.size() ? static_cast<size_t>(lines[i + 1].startCharIdx) : text.size();
        out.push_back(text.substr(begin, end - begin));
    }
    return out;
}

float QuadMaxX(const TextGenerator& gen) {
    // Starts far below any real position, so the first vertex replaces it; without vertices this
    // value is returned.
    float m = -1e9f;
    for (const auto& v : gen.verts()) m = std::max(m, v.position.x);
    return m;
}

}  // namespace

TEST(TextGenerator, WrapsWhereTheShapedWidthsSay) {
    const std::string text = "The quick brown fox jumps over";
    const float head = texttest::ReferenceWidth(kFontPath, "The quick brown", 20);
    // The expected breaks hold only if the font's widths relate in a certain way, so that is
    // checked first. Near the width of "The quick brown", "brown fox" has to fit, "brown fox
    // jumps" has to be too wide, and "fox jumps over" has to fit.
    ASSERT_LT(texttest::ReferenceWidth(kFontPath, "brown fox", 20), head - 1);
    ASSERT_GT(texttest::ReferenceWidth(kFontPath, "brown fox jumps", 20), head - 1);
    ASSERT_LT(texttest::ReferenceWidth(kFontPath, "fox jumps over", 20), head + 1);
    struct Case {
        const char* name;
        float width;
        std::vector<std::string> lines;
    };
    // Half a pixel either side of the measured width decides whether "brown" stays on the first
    // line. The space after it does not count: that line is kept although its trailing space
    // reaches past the width.
    const Case cases[] = {
        {"just wide enough", head + 0.5f, {"The quick brown ", "fox jumps over"}},
        {"just too narrow", head - 0.5f, {"The quick ", "brown fox ", "jumps over"}},
        {"no wrapping needed", 2000, {"The quick brown fox jumps over"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextGenerator gen;
        ASSERT_TRUE(gen.Populate(text, Settings(20, c.width, 300)));
        EXPECT_EQ(LineTexts(gen, text), c.lines);
    }

    // Pen positions inside a line are the shaper's advances, summed.
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate(text, Settings(20, head + 0.5f, 300)));
    const auto ref = texttest::ReferenceShape(kFontPath, text, 20);
    // Shows that characters and bytes agree for this text, which lets the reference clusters,
    // being byte offsets, index the characters below.
    ASSERT_EQ(gen.characterCount(), static_cast<int>(text.size()));
    float pen = 0;
    size_t line = 0;
    float lineStart = 0;
    // Walks the glyphs of the unbroken text. When a cluster reaches the next line's first
    // character, the pen so far becomes that line's start, so pen - lineStart is the expected
    // position within the line.
    for (const auto& g : ref) {
        const auto cluster = static_cast<int>(g.cluster);
        if (line + 1 < gen.lines().size() && cluster >= gen.lines()[line + 1].startCharIdx) {
            ++line;
            lineStart = pen;
        }
        // Measured from the line's first character, so the placing of the line in the area drops
        // out.
        const float x = gen.characters()[cluster].cursorPos.x - gen.characters()[gen.lines()[line].startCharIdx].cursorPos.x;
        EXPECT_NEAR(x, pen - lineStart, 1e-3) << "character " << cluster;
        EXPECT_NEAR(gen.characters()[cluster].charWidth, g.advance64 / 64.0f, 1e-4);
        pen += g.advance64 / 64.0f;
    }
}

TEST(TextGenerator, AnchorsPlaceTheTextInItsArea) {
    const std::string text = "Hi there";
    const float w = texttest::ReferenceWidth(kFontPath, text, 20);
    const float lh = Font::Default()->GetMetrics(20).lineHeight;
    struct Case {
        TextAnchor anchor;
        float x;
        float top;
    };
    // Horizontally the line starts at -200, at half its width left of 0, or at its width left of
    // 200, rounded to whole pixels. Vertically its top is at 100, at half a line height above 0,
    // or at one line height above -100.
    const Case cases[] = {
        {TextAnchor::UpperLeft, -200, 100},
        {TextAnchor::UpperCenter, std::round(-w / 2), 100},
        {TextAnchor::UpperRight, std::round(200 - w), 100},
        {TextAnchor::MiddleLeft, -200, lh / 2},
        {TextAnchor::MiddleCenter, std::round(-w / 2), lh / 2},
        {TextAnchor::MiddleRight, std::round(200 - w), lh / 2},
        {TextAnchor::LowerLeft, -200, -100 + lh},
        {TextAnchor::LowerCenter, std::round(-w / 2), -100 + lh},
        {TextAnchor::LowerRight, std::round(200 - w), -100 + lh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        auto s = Settings();
        s.textAnchor = c.anchor;
        TextGenerator gen;
        ASSERT_TRUE(gen.Populate(text, s));
        ASSERT_EQ(gen.lineCount(), 1);
        EXPECT_NEAR(gen.characters()[0].cursorPos.x, c.x, 1e-3);
        EXPECT_NEAR(gen.lines()[0].topY, c.top, 1e-3);
        EXPECT_NEAR(gen.lines()[0].height, lh, 1e-3);
        // Every glyph sits inside the line band (descenders included).
        for (const auto& v : gen.verts()) {
            // Half a pixel of slack allows for glyph edges that fall just outside the band.
            EXPECT_LE(v.position.y, c.top + 0.5f);
            EXPECT_GE(v.position.y, c.top - lh - 0.5f);
        }
    }

    // The pivot moves the area, not the text in it.
    auto s = Settings();
    // With the pivot in the lower left corner the area runs from 0 to 400 and from 0 to 200, so
    // the upper left anchor puts the text at (0, 200).
    s.pivot = {0, 0};
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate(text, s));
    EXPECT_NEAR(gen.characters()[0].cursorPos.x, 0, 1e-3);
    EXPECT_NEAR(gen.lines()[0].topY, 200, 1e-3);
}

TEST(TextGenerator, TruncatesLinesThatDoNotFitUnlessOverflowIsAllowed) {
    const std::string text = "one\ntwo\nthree\nfour\nfive\nsix";
    const float lh = Font::Default()->GetMetrics(20).lineHeight;
    struct Case {
        VerticalWrapMode mode;
        float height;
        int lines;
        int visible;
    };
    // Newlines count as characters. Two and a half line heights hold two whole lines, "one" and
    // "two" with their newlines, which makes 4 + 4 = 8. The whole text has 27, and half a line
    // height holds nothing.
    const Case cases[] = {
        {VerticalWrapMode::Truncate, lh * 2.5f, 2, 8},
        {VerticalWrapMode::Truncate, lh * 6, 6, 27},
        {VerticalWrapMode::Truncate, lh * 0.5f, 0, 0},
        {VerticalWrapMode::Overflow, lh * 2.5f, 6, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        auto s = Settings(20, 400, c.height);
        s.verticalOverflow = c.mode;
        TextGenerator gen;
        // Populate succeeds even when truncation leaves no line at all.
        ASSERT_TRUE(gen.Populate(text, s));
        EXPECT_EQ(gen.lineCount(), c.lines);
        EXPECT_EQ(gen.characterCountVisible(), c.visible);
    }
}

TEST(TextGenerator, LineSpacingAndEmptyLines) {
    const std::string text = "ab\n\ncd";
    const float lh = Font::Default()->GetMetrics(20).lineHeight;
    for (float spacing : {1.0f, 1.5f, 0.8f}) {
        SCOPED_TRACE(spacing);
        auto s = Settings();
        s.lineSpacing = spacing;
        TextGenerator gen;
        ASSERT_TRUE(gen.Populate(text, s));
        ASSERT_EQ(gen.lineCount(), 3);
        // The second line holds only the newline at index 3, after "ab" and its newline at 0 to 2;
        // "cd" then starts at 4.
        EXPECT_EQ(gen.lines()[1].startCharIdx, 3);
        EXPECT_EQ(gen.lines()[2].startCharIdx, 4);
        // Spacing scales the distance from one line's top to the next, and an empty line takes up
        // as much as any other.
        EXPECT_NEAR(gen.lines()[0].topY - gen.lines()[1].topY, lh * spacing, 1e-3);
        EXPECT_NEAR(gen.lines()[1].topY - gen.lines()[2].topY, lh * spacing, 1e-3);
        EXPECT_EQ(gen.characterCount(), 6);
        EXPECT_EQ(gen.vertexCount(), 4 * 4);  // newlines draw nothing
    }
}

TEST(TextGenerator, SplitsAWordOnlyWhenItIsWiderThanTheLine) {
    const std::string text = "tiny incomprehensibilities end";
    auto s = Settings(20, 80, 300);
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate(text, s));
    const auto lines = LineTexts(gen, text);
    // "tiny", at least two pieces of the long word, and "end".
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "tiny ");
    EXPECT_EQ(lines.back(), "end");
    // Every line of the long word fills at most the width.
    for (size_t i = 0; i < gen.lines().size(); ++i) {
        const int first = gen.lines()[i].startCharIdx;
        // A line ends just before the next one starts; the last line ends with the last character.
        const int last = i + 1 < gen.lines().size() ? gen.lines()[i + 1].startCharIdx - 1 : gen.characterCount() - 1;
        const auto& a = gen.characters()[first];
        const auto& b = gen.characters()[last];
        // Lines ending in a space are skipped, because that space may reach past the width.
        if (text[last] != ' ') {
            // From the left edge of the first character to the right edge of the last, with a
            // little room for float error.
            EXPECT_LE(b.cursorPos.x + b.charWidth - a.cursorPos.x, 80.01f) << lines[i];
        }
    }
}

TEST(TextGenerator, BestFitTakesTheLargestSizeThatFits) {
    const std::string text = "one two three four five six seven eight nine ten";
    // A word of this length must fit the width even at the largest size, so that the result
    // depends on the height and not on splitting words.
    ASSERT_LT(texttest::ReferenceWidth(kFontPath, "seven", 60), 300);
    auto s = Settings(14, 300, 100);
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 8;
    s.resizeTextMaxSize = 60;
    // Fitting is judged against the area's height, so lines must not be allowed to run past it.
    s.verticalOverflow = VerticalWrapMode::Truncate;
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate(text, s));
    const int size = gen.fontSizeUsedForBestFit();
    EXPECT_GT(size, 8);
    // Strictly between the limits, so the size was really searched for and is not just one of its
    // bounds.
    EXPECT_LT(size, 60);
    EXPECT_EQ(gen.characterCountVisible(), static_cast<int>(text.size()));

    // Lays the text out at fixed sizes to show that the answer is the largest one: at the chosen
    // size it is no taller than 100, and one size up it is.
    TextGenerator probe;
    auto fixed = Settings(size, 300, 100);
    EXPECT_LE(probe.GetPreferredHeight(text, fixed), 100.01f);
    fixed.fontSize = size + 1;
    EXPECT_GT(probe.GetPreferredHeight(text, fixed), 100.0f);

    // A text that fits at the largest size takes it.
    ASSERT_TRUE(gen.Populate("ok", s));
    EXPECT_EQ(gen.fontSizeUsedForBestFit(), 60);
}

TEST(TextGenerator, FourVerticesPerGlyphShowingItsPixels) {
    const std::string text = "AV A";
    TextGenerator gen;
    auto s = Settings(32);
    ASSERT_TRUE(gen.Populate(text, s));
    // Four characters give four quads, the space included, so quad q belongs to character q.
    ASSERT_EQ(gen.vertexCount(), 16);
    const auto& atlas = s.font->atlas();
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        // Vertices go clockwise from the top left: top left, top right, bottom right, bottom left.
        const auto& tl = gen.verts()[q * 4 + 0];
        const auto& tr = gen.verts()[q * 4 + 1];
        const auto& br = gen.verts()[q * 4 + 2];
        const auto& bl = gen.verts()[q * 4 + 3];
        // A space keeps its four vertices but they collapse to one point, so nothing is drawn and
        // there are no pixels to check.
        if (q == 2) {  // the space
            EXPECT_EQ(tl.position.x, br.position.x);
            EXPECT_EQ(tl.position.y, br.position.y);
            continue;
        }
        EXPECT_EQ(tl.position.y, tr.position.y);
        EXPECT_EQ(bl.position.y, br.position.y);
        EXPECT_EQ(tl.position.x, bl.position.x);
        EXPECT_EQ(tr.position.x, br.position.x);
        EXPECT_GT(tr.position.x, tl.position.x);
        EXPECT_GT(tl.position.y, bl.position.y);
        // One texel per pixel at scale 1.
        EXPECT_NEAR((tr.uv0.x - tl.uv0.x) * atlas.width(), tr.position.x - tl.position.x, 1e-3);
        EXPECT_NEAR((tl.uv0.y - bl.uv0.y) * atlas.height(), tl.position.y - bl.position.y, 1e-3);
        long ink = 0;
        // The texture's row 0 is its bottom, so rows run from the bottom vertex's coordinate up to
        // the top one's. Some alpha in between shows that the quad points at a drawn glyph and not
        // at empty texture.
        for (int y = static_cast<int>(std::lround(bl.uv0.y * atlas.height()));
             y < static_cast<int>(std::lround(tl.uv0.y * atlas.height())); ++y)
            for (int x = static_cast<int>(std::lround(tl.uv0.x * atlas.width()));
                 x < static_cast<int>(std::lround(tr.uv0.x * atlas.width())); ++x)
                ink += atlas.pixels()[static_cast<size_t>(y) * atlas.width() + x];
        EXPECT_GT(ink, 0);
    }
}

TEST(TextGenerator, RichTextColoursRunsAndPlainTextKeepsTags) {
    auto s = Settings();
    s.color = engine::Color(1, 1, 1, 1);
    s.richText = true;
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate("<color=#ff0000>ab</color>cd", s));
    // Four visible characters; the tags produce no quads.
    ASSERT_EQ(gen.vertexCount(), 16);
    for (int v = 0; v < 16; ++v) {
        // The first eight vertices belong to "a" and "b", inside the tag. The rest fall back to
        // the colour from the settings.
        const engine::Color32 expected = v < 8 ? engine::Color32(255, 0, 0, 255) : engine::Color32(255, 255, 255, 255);
        EXPECT_EQ(gen.verts()[v].color, expected) << v;
    }
    // Larger runs make their line taller.
    ASSERT_TRUE(gen.Populate("a<size=40>B</size>c\nd", s));
    ASSERT_EQ(gen.lineCount(), 2);
    // The tallest run decides the height of its line, while the next line returns to the base
    // size.
    EXPECT_NEAR(gen.lines()[0].height, Font::Default()->GetMetrics(40).lineHeight, 1e-3);
    EXPECT_NEAR(gen.lines()[1].height, Font::Default()->GetMetrics(20).lineHeight, 1e-3);

    s.richText = false;
    ASSERT_TRUE(gen.Populate("<b>x</b>", s));
    // With markup off, each of the eight characters gets a quad, those of the tags included.
    EXPECT_EQ(gen.vertexCount(), 8 * 4);
}

TEST(TextGenerator, LigatureCharactersShareTheirGlyphsAdvance) {
    const std::string text = "office";
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate(text, Settings(32)));
    const auto ref = texttest::ReferenceShape(kFontPath, text, 32);
    ASSERT_EQ(ref.size(), 4u);  // o, ffi, c, e
    EXPECT_EQ(gen.vertexCount(), 4 * 4);
    ASSERT_EQ(gen.characterCount(), 6);
    // The one ligature glyph stands for characters 1 to 3, so each gets a third of its advance:
    // character 2 starts one third in and character 3 two thirds in.
    const float ligature = ref[1].advance64 / 64.0f;
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(gen.characters()[i].charWidth, ligature / 3, 1e-4);
        EXPECT_NEAR(gen.characters()[i].cursorPos.x - gen.characters()[1].cursorPos.x, ligature / 3 * (i - 1), 1e-3);
    }
    // The character after the ligature starts a full advance after its first letter, so the thirds
    // add up without a gap.
    EXPECT_NEAR(gen.characters()[4].cursorPos.x - gen.characters()[1].cursorPos.x, ligature, 1e-3);
}

TEST(TextGenerator, ScaleFactorKeepsTheLayoutAndSharpensTheGlyphs) {
    const std::string text = "Scaled text wraps the same way";
    // Size 10 at scale 2 makes 20-pixel glyphs, and a width of 75 at scale 2 is 150 pixels, so
    // both texts must wrap alike. Positions come back in unscaled units, hence half of the larger
    // layout's.
    auto big = Settings(20, 150, 200);
    auto scaled = Settings(10, 75, 100);
    scaled.scaleFactor = 2;
    TextGenerator a, b;
    ASSERT_TRUE(a.Populate(text, big));
    ASSERT_TRUE(b.Populate(text, scaled));
    ASSERT_EQ(a.lineCount(), b.lineCount());
    ASSERT_EQ(a.characterCount(), b.characterCount());
    for (int i = 0; i < a.characterCount(); ++i) {
        EXPECT_NEAR(a.characters()[i].cursorPos.x / 2, b.characters()[i].cursorPos.x, 1e-3);
        EXPECT_NEAR(a.characters()[i].cursorPos.y / 2, b.characters()[i].cursorPos.y, 1e-3);
    }
    ASSERT_EQ(a.vertexCount(), b.vertexCount());
    // Both layouts use the same font and the same pixel size, so they share the glyphs in its
    // texture.
    for (int i = 0; i < a.vertexCount(); ++i) EXPECT_EQ(a.verts()[i].uv0.x, b.verts()[i].uv0.x);
}

TEST(TextGenerator, AlignByGeometryUsesTheDrawnEdges) {
    auto s = Settings(40);
    s.textAnchor = TextAnchor::UpperRight;
    TextGenerator gen;
    // Only this flag differs between the two layouts. When set, the drawn edge of the last glyph
    // meets the area's right edge at 200; when clear, the end of its advance does.
    s.alignByGeometry = true;
    ASSERT_TRUE(gen.Populate("Hi", s));
    EXPECT_NEAR(QuadMaxX(gen), 200, 1.0f);
    s.alignByGeometry = false;
    ASSERT_TRUE(gen.Populate("Hi", s));
    EXPECT_LT(QuadMaxX(gen), 199.5f);  // 'i' leaves a side bearing before the advance ends
}

TEST(TextGenerator, MalformedUtf8BecomesReplacementCharacters) {
    TextGenerator gen;
    // The literal is split because a hex escape takes in as many hex digits as follow, and "abc"
    // would be read as part of it.
    ASSERT_TRUE(gen.Populate("\xff\xfe" "abc\xe2\x82", Settings()));
    // Two invalid bytes, three letters, and one replacement for each of the two bytes of the
    // sequence cut off at the end: 2 + 3 + 2.
    EXPECT_EQ(gen.characterCount(), 7);
    EXPECT_EQ(gen.vertexCount() % 4, 0);
}

TEST(TextGenerator, RegeneratesOnlyWhenInvalidatedAfterTheTextureMoved) {
    // A font of its own, so that what other tests put into the default font's texture has no
    // influence on when this one is rebuilt.
    auto font = Font::CreateFromFile(kFontPath);
    ASSERT_TRUE(font);
    int rebuilt = 0;
    // The event reports rebuilds of any font, so only those of this one are counted.
    const int token = Font::textureRebuilt.Add([&](Font* f) { rebuilt += f == font.get(); });
    auto s = Settings(24);
    s.font = font;
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate("Hello", s));
    // A copy, because later Populate calls may replace the generator's own vertices.
    const auto before = gen.verts();

    // Another text fills the texture until it grows and every glyph moves.
    TextGenerator other;
    // Larger and larger text fills the texture until a rebuild is counted; the limit of 200 ends
    // the loop if that does not happen, and the check below then fails.
    for (int size = 30; rebuilt == 0 && size < 200; size += 10) {
        auto big = Settings(size, 2000, 2000);
        big.font = font;
        ASSERT_TRUE(other.Populate("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789", big));
    }
    // The handler refers to locals, so it must be gone before the test ends.
    Font::textureRebuilt.Remove(token);
    ASSERT_GT(rebuilt, 0);

    // Same input: the output is kept as it was.
    ASSERT_TRUE(gen.Populate("Hello", s));
    ASSERT_EQ(gen.vertexCount(), static_cast<int>(before.size()));
    // The coordinates are still the old ones although the texture has been rebuilt: Populate
    // compares its input and does not notice the move by itself.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(gen.verts()[i].uv0.x, before[i].uv0.x);

    // Whoever uses a generator has to do this after a rebuild, or its text keeps pointing at
    // places in the texture where its glyphs no longer are.
    gen.Invalidate();
    ASSERT_TRUE(gen.Populate("Hello", s));
    ASSERT_EQ(gen.vertexCount(), static_cast<int>(before.size()));
    bool moved = false;
    for (size_t i = 0; i < before.size(); ++i) {
        // Only the texture coordinates may change; the layout itself must come out the same.
        EXPECT_EQ(gen.verts()[i].position.x, before[i].position.x);
        // One changed coordinate is enough, since a glyph may happen to keep its place on one
        // axis.
        moved = moved || gen.verts()[i].uv0.x != before[i].uv0.x || gen.verts()[i].uv0.y != before[i].uv0.y;
    }
    EXPECT_TRUE(moved);
}

TEST(TextGenerator, WithoutAFontNothingIsGenerated) {
    auto s = Settings();
    s.font = nullptr;
    TextGenerator gen;
    // A missing font is reported through the result, and the generator is left with no lines or
    // vertices to draw.
    EXPECT_FALSE(gen.Populate("text", s));
    EXPECT_EQ(gen.vertexCount(), 0);
    EXPECT_EQ(gen.lineCount(), 0);
}

TEST(TextGeneratorLimits, HugeSizesFromMarkupAreCapped) {
    auto s = Settings(20, 400, 200);
    s.richText = true;
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate("a<size=9999>B</size>", s));
    // Drawn, at the largest size glyphs are made at (too wide for the line: on a line of its own).
    EXPECT_EQ(gen.vertexCount(), 8);
    ASSERT_EQ(gen.lineCount(), 2);
    // The line is as high as size 1024 makes it, not 9999, so markup cannot ask for glyphs of
    // unlimited size.
    EXPECT_NEAR(gen.lines()[1].height, Font::Default()->GetMetrics(1024).lineHeight, 1e-3);
    s.richText = false;
    // An oversized font size in the settings must not fail either: the single character still gets
    // its quad.
    s.fontSize = 100000;
    ASSERT_TRUE(gen.Populate("x", s));
    EXPECT_EQ(gen.vertexCount(), 4);
}
