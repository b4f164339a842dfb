// Texts in more than one script: characters the font lacks come from its fallbacks, and
// right-to-left runs are shaped and drawn from the right.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/text/Font.h"
#include "engine/text/TextGenerator.h"
#include "tests/engine/text/TextTestSupport.h"

namespace {

using engine::Font;
using engine::TextGenerator;

const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const std::string kAlef = "\xD7\x90";  // U+05D0
const std::string kBet = "\xD7\x91";   // U+05D1

engine::TextGenerationSettings Settings(std::shared_ptr<Font> font) {
    engine::TextGenerationSettings s;
    s.font = std::move(font);
    s.fontSize = 24;
    s.richText = false;
    s.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    s.verticalOverflow = engine::VerticalWrapMode::Overflow;
    s.generationExtents = {1000, 100};
    return s;
}

// Each quad's texture rectangle as a name for its glyph; "" for a blank quad (a space).
std::vector<std::string> QuadGlyphs(const TextGenerator& g) {
    std::vector<std::string> out;
    for (size_t q = 0; q + 3 < g.verts().size(); q += 4) {
        const auto& v = g.verts()[q];
        const auto& w = g.verts()[q + 2];
        if (v.position.x == w.position.x) {
            out.emplace_back("");
            continue;
        }
        out.push_back(std::to_string(v.uv0.x) + "," + std::to_string(v.uv0.y));
    }
    return out;
}

TEST(Scripts, CharactersTheFontLacksComeFromItsFallback) {
    std::shared_ptr<Font> serif = Font::CreateFromFile(kSerif);
    std::shared_ptr<Font> sans = Font::CreateFromFile(kSans);
    ASSERT_TRUE(serif && sans);
    if (serif->HasCharacter(0x05D0)) GTEST_SKIP() << "this serif has Hebrew letters";
    EXPECT_EQ(serif->FaceFor(0x05D0), 0) << "no fallback yet";
    serif->AddFallback(sans);
    EXPECT_EQ(serif->FaceFor(0x05D0), 1);
    EXPECT_EQ(serif->FaceFor('a'), 0) << "the font's own letters stay its own";

    std::vector<engine::ShapedGlyph> shaped;
    serif->Shape(kAlef, 24, shaped, 0, 1, true);
    ASSERT_EQ(shaped.size(), 1u);
    EXPECT_EQ(Font::FaceOf(shaped[0].glyph), 1);
    const auto reference = texttest::ReferenceShape(kSans, kAlef, 24);
    ASSERT_EQ(reference.size(), 1u);
    EXPECT_EQ(shaped[0].glyph & 0xFFFF, reference[0].glyph) << "the fallback's own glyph";

    // Laid out, the letter is drawn from the fallback's outline into the font's glyph texture.
    TextGenerator g;
    ASSERT_TRUE(g.Populate("a" + kAlef, Settings(serif)));
    EXPECT_NE(serif->FindGlyph(shaped[0].glyph, 24, engine::FontStyle::Normal), nullptr);
    const std::vector<std::string> quads = QuadGlyphs(g);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NE(quads[1], "") << "drawn, not blank";
}

TEST(Scripts, RightToLeftRunsAreDrawnFromTheRight) {
    std::shared_ptr<Font> sans = Font::CreateFromFile(kSans);
    ASSERT_TRUE(sans);
    TextGenerator g;
    // Alef alef alef, space, bet bet: read right to left, so the bets are drawn leftmost.
    ASSERT_TRUE(g.Populate(kAlef + kAlef + kAlef + " " + kBet + kBet, Settings(sans)));
    std::vector<std::string> q = QuadGlyphs(g);
    ASSERT_EQ(q.size(), 6u);
    const std::string bet = q[0], alef = q[5];
    EXPECT_NE(bet, alef);
    EXPECT_EQ(q, (std::vector<std::string>{bet, bet, "", alef, alef, alef}));
    for (size_t i = 1; i < g.verts().size() / 4; ++i)
        EXPECT_GE(g.verts()[i * 4].position.x, g.verts()[(i - 1) * 4].position.x) << "quads run left to right";

    // In a left-to-right text the Hebrew run keeps its place after the Latin letters and is read
    // from its own right end.
    ASSERT_TRUE(g.Populate("ab " + kAlef + kAlef + kAlef + " " + kBet + kBet, Settings(sans)));
    q = QuadGlyphs(g);
    ASSERT_EQ(q.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(q.begin() + 3, q.end()), (std::vector<std::string>{bet, bet, "", alef, alef, alef}));
    EXPECT_NE(q[0], bet);
    EXPECT_EQ(q[2], "");
}

TEST(Scripts, ShapingRightToLeftGivesReadingOrder) {
    std::shared_ptr<Font> sans = Font::CreateFromFile(kSans);
    ASSERT_TRUE(sans);
    std::vector<engine::ShapedGlyph> shaped;
    sans->Shape(kAlef + kBet, 24, shaped, 0, 0, true);
    ASSERT_EQ(shaped.size(), 2u);
    EXPECT_EQ(shaped[0].cluster, 0u) << "alef first";
    EXPECT_EQ(shaped[1].cluster, 2u);
    // The reference shaper answers in drawing order: bet first.
    const auto reference = texttest::ReferenceShape(kSans, kAlef + kBet, 24);
    ASSERT_EQ(reference.size(), 2u);
    EXPECT_EQ(reference[0].cluster, 2u);
    EXPECT_EQ(shaped[0].glyph, reference[1].glyph);
    EXPECT_EQ(shaped[1].glyph, reference[0].glyph);
}

}  // namespace
