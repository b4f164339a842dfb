/*
 * Turns a string and its settings into glyph quads, character positions and line records. Populate
 * runs the stages in a fixed order: Prepare decodes the text into chars_, Shape fills glyphs_ in
 * reading order, BreakLines cuts those into a Layout, and Emit places the lines and writes the
 * vertices. The stages share member buffers, each reading what the one before it left, so they
 * cannot be reordered or nested. Work is done in pixels scaled by scaleFactor, and results are
 * divided by it on the way out. The preferred-size queries run the first three stages and do not
 * rasterise.
 */
#include "engine/text/TextGenerator.h"

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr int kDefaultFontSize = 16;
// Glyphs are rasterised at most this large: a size from data (a rich-text tag) cannot ask for
// bitmaps of hundreds of megabytes.
constexpr int kMaxPixelSize = 1024;
// Slack in pixels for rounding in summed advances and heights, so content that exactly fills the
// area is not wrapped, dropped or judged too large.
constexpr float kFitTolerance = 0.01f;

// Characters that are not drawn, are left out of a line's width when they trail, and allow a break
// after them. The newline is absent because Shape turns it into its own marker, and U+00A0 is
// absent, so it offers no break.
bool IsSpace(uint32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == 0x3000 || (c >= 0x2000 && c <= 0x200B);
}

// Scripts written without spaces may break between any two characters.
bool BreaksAnywhere(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Decodes one UTF-8 sequence at `i`; malformed bytes become U+FFFD one byte at a time.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Payload bits of the k-th following byte, or -1 past the end of the text or when it is not a
    // continuation byte.
    auto cont = [&](size_t k) -> int {
        if (i + k >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        i += 1;
        return b0;
    }
    // Lead bytes C0 and C1 could only start overlong forms of ASCII, so they are refused. C3 A9
    // gives (3 << 6) | 0x29 = 0xE9.
    if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2) {
        const int c1 = cont(1);
        if (c1 >= 0) {
            i += 2;
            return (static_cast<uint32_t>(b0 & 0x1F) << 6) | static_cast<uint32_t>(c1);
        }
    } else if ((b0 & 0xF0) == 0xE0) {
        const int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1;
        if (c2 >= 0) {
            const uint32_t cp = (static_cast<uint32_t>(b0 & 0x0F) << 12) | (static_cast<uint32_t>(c1) << 6) |
                                static_cast<uint32_t>(c2);
            // Refuses overlong three-byte forms and the UTF-16 surrogate range.
            if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
                i += 3;
                return cp;
            }
        }
    } else if ((b0 & 0xF8) == 0xF0) {
        const int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1, c3 = c2 >= 0 ? cont(3) : -1;
        if (c3 >= 0) {
            const uint32_t cp = (static_cast<uint32_t>(b0 & 0x07) << 18) | (static_cast<uint32_t>(c1) << 12) |
                                (static_cast<uint32_t>(c2) << 6) | static_cast<uint32_t>(c3);
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                i += 4;
                return cp;
            }
        }
    }
    i += 1;
    return 0xFFFD;
}

// Works on the bits of the enum, so tags can add to the base style but not remove from it: Bold
// (1) with an italic tag gives 1 | 2 = 3, BoldAndItalic.
FontStyle Combine(FontStyle base, bool bold, bool italic) {
    const int b = static_cast<int>(base) | (bold ? 1 : 0) | (italic ? 2 : 0);
    return static_cast<FontStyle>(b);
}

Color32 ToColor32(const Color& c) {
    auto byte = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return static_cast<uint8_t>(std::lround(v * 255.0f));
    };
    return Color32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Glyph number that marks a line break in glyphs_. Real numbers carry a face of at most 255 above
// bit 16, so they stay far below it.
constexpr uint32_t kNewline = std::numeric_limits<uint32_t>::max();

// Spaces, digits, punctuation and marks belong to the script round them.
bool WeakScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

hb_script_t ScriptOf(uint32_t c) { return hb_unicode_script(hb_unicode_funcs_get_default(), c); }

bool RightToLeft(hb_script_t script) { return hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL; }

}  // namespace

// Pixel size for a layout size: 14 at scale 1.5 becomes 21. A size of zero or less falls back to
// the default, a scale that is not positive counts as 1, and the result stays within 1 and
// kMaxPixelSize.
int TextGenerator::PixelSize(const TextGenerationSettings& settings, int size) const {
    if (size <= 0) size = kDefaultFontSize;
    const float sf = settings.scaleFactor > 0 ? settings.scaleFactor : 1.0f;
    const float pixels = static_cast<float>(size) * sf;
    if (!(pixels < static_cast<float>(kMaxPixelSize))) return kMaxPixelSize;  // NaN too
    return std::max(1, static_cast<int>(std::lround(pixels)));
}

// Fills plain_, runs_ and chars_. Plain text that is not empty gets a single default run, so later
// stages can index runs_ for each character. Both lists are in byte order, so one forward walk
// pairs them; a character belongs to the run holding its first byte.
void TextGenerator::Prepare(std::string_view text, const TextGenerationSettings& settings) {
    if (settings.richText) {
        RichText::Parse(text, plain_, runs_);
    } else {
        plain_.assign(text);
        runs_.clear();
        if (!plain_.empty()) {
            RichText::Run run;
            run.end = static_cast<uint32_t>(plain_.size());
            runs_.push_back(run);
        }
    }
    chars_.clear();
    size_t run = 0;
    for (size_t i = 0; i < plain_.size();) {
        while (run + 1 < runs_.size() && runs_[run].end <= i) ++run;
        const auto byte = static_cast<uint32_t>(i);
        const uint32_t cp = DecodeUtf8(plain_, i);
        chars_.push_back({byte, cp, static_cast<uint32_t>(run)});
    }
}

// Rebuilds glyphs_ for one base size. Text is cut at newlines and run borders, then into items of
// one face and direction that go to ShapeItem. A run with its own size ignores baseSize, so best
// fit does not change text inside a size tag.
void TextGenerator::Shape(const TextGenerationSettings& settings, int baseSize) {
    glyphs_.clear();
    Font& font = *settings.font;
    const Color32 baseColor = ToColor32(settings.color);
    size_t a = 0;
    while (a < chars_.size()) {
        if (chars_[a].codepoint == '\n') {
            // The marker keeps the size of its run, which BreakLines needs for the height of an
            // empty line.
            const RichText::Run& run = runs_[chars_[a].run];
            glyphs_.push_back({kNewline, static_cast<uint32_t>(a), 1, 0, 0, 0,
                               PixelSize(settings, run.size > 0 ? run.size : baseSize), settings.fontStyle,
                               baseColor, false, false});
            ++a;
            continue;
        }
        // A segment: characters of one run up to the next line break.
        size_t b = a + 1;
        while (b < chars_.size() && chars_[b].run == chars_[a].run && chars_[b].codepoint != '\n') ++b;
        const RichText::Run& run = runs_[chars_[a].run];
        const int pixelSize = PixelSize(settings, run.size > 0 ? run.size : baseSize);
        const FontStyle style = Combine(settings.fontStyle, run.bold, run.italic);
        const Color32 color = run.hasColor ? run.color : baseColor;
        const uint32_t byteBegin = chars_[a].byte;
        const uint32_t byteEnd = b < chars_.size() ? chars_[b].byte : static_cast<uint32_t>(plain_.size());
        (void)byteBegin;
        (void)byteEnd;
        // Items: characters of one face and one direction; weak characters go with the letter
        // before them (at the start, with the first letter after).
        size_t i = a;
        while (i < b) {
            int face = 0;
            bool rtl = false;
            bool strong = false;
            // The first character with a definite script decides face and direction for the item,
            // including weak characters ahead of it.
            for (size_t k = i; k < b; ++k) {
                const hb_script_t script = ScriptOf(chars_[k].codepoint);
                if (WeakScript(script)) continue;
                face = font.FaceFor(chars_[k].codepoint);
                rtl = RightToLeft(script);
                strong = true;
                break;
            }
            if (!strong) face = font.FaceFor(chars_[i].codepoint);
            size_t j = i + 1;
            while (j < b) {
                const uint32_t cp = chars_[j].codepoint;
                const hb_script_t script = ScriptOf(cp);
                if (WeakScript(script)) {
                    // A weak character the item's face cannot draw starts an item of its own.
                    if (face != 0 && !font.fallbacks()[static_cast<size_t>(face - 1)]->HasCharacter(cp)) break;
                    // When no face has the character it stays here, as splitting the item would
                    // gain nothing.
                    if (face == 0 && !font.HasCharacter(cp) && font.FaceFor(cp) != 0) break;
                    ++j;
                    continue;
                }
                if (font.FaceFor(cp) != face || RightToLeft(script) != rtl) break;
                ++j;
            }
            ShapeItem(font, i, j, face, rtl, pixelSize, style, color);
            i = j;
        }
        a = b;
    }
    // The first character with a definite script sets the base direction of the whole text, not of
    // each line; text without one counts as left to right.
    baseRtl_ = false;
    for (const Char& ch : chars_) {
        const hb_script_t script = ScriptOf(ch.codepoint);
        if (WeakScript(script)) continue;
        baseRtl_ = RightToLeft(script);
        break;
    }
}

void TextGenerator::ShapeItem(Font& font, size_t a, size_t b, int face, bool rtl, int pixelSize, FontStyle style,
                              Color32 color) {
    {
        const uint32_t byteBegin = chars_[a].byte;
        const uint32_t byteEnd = b < chars_.size() ? chars_[b].byte : static_cast<uint32_t>(plain_.size());
        shaped_.clear();
        // Font::Shape appends, hence the clear before it. Passing byteBegin as the cluster base
        // makes clusters offsets into plain_, directly comparable with Char::byte.
        font.Shape(std::string_view(plain_).substr(byteBegin, byteEnd - byteBegin), pixelSize, shaped_, byteBegin, face,
                   rtl);
        // Clusters hold byte offsets; find each glyph's first character.
        size_t c = a;
        // c follows the clusters from glyph to glyph in either direction and stays within [a, b).
        for (size_t g = 0; g < shaped_.size(); ++g) {
            const ShapedGlyph& s = shaped_[g];
            while (c + 1 < b && chars_[c + 1].byte <= s.cluster) ++c;
            while (c > a && chars_[c].byte > s.cluster) --c;
            const bool firstOfCluster = g == 0 || shaped_[g - 1].cluster != s.cluster;
            uint32_t count = 0;
            if (firstOfCluster) {
                // The first glyph of a cluster owns its characters, up to where the next cluster
                // starts or the item ends; the cluster's other glyphs get 0. If f and i at bytes 0
                // and 1 become one glyph and x follows at byte 2, the ligature counts 2
                // characters. At least one is counted in any case.
                size_t next = b;
                for (size_t h = g + 1; h < shaped_.size(); ++h) {
                    if (shaped_[h].cluster != s.cluster) {
                        size_t k = c;
                        while (k < b && chars_[k].byte < shaped_[h].cluster) ++k;
                        next = k;
                        break;
                    }
                }
                count = static_cast<uint32_t>(std::max<size_t>(next, c + 1) - c);
            }
            glyphs_.push_back({s.glyph, static_cast<uint32_t>(c), count, s.xAdvance, s.xOffset, s.yOffset, pixelSize,
                               style, color, IsSpace(chars_[c].codepoint), rtl});
        }
    }
}

// Cuts glyphs_ into lines by summing advances; a wrapWidth of 0 turns wrapping off. Glyphs are in
// reading order, so the same index arithmetic serves both directions. Empty text gives no lines,
// while text ending in a newline gets a last empty line.
void TextGenerator::BreakLines(const TextGenerationSettings& settings, int baseSize, float wrapWidth,
                               Layout& layout) {
    layout.lines.clear();
    layout.maxWidth = 0;
    layout.totalHeight = 0;
    layout.forcedBreak = false;
    if (chars_.empty()) return;
    Font& font = *settings.font;
    const bool wrap = wrapWidth > 0;
    const float lineSpacing = settings.lineSpacing;

    uint32_t lineChar = 0;
    auto close = [&](size_t begin, size_t end, uint32_t charEnd, bool forced) {
        Line line{};
        line.glyphBegin = begin;
        line.glyphEnd = end;
        // A line starts at the character where the previous one ended, so the lines cover the
        // characters without gaps, newlines included.
        line.charBegin = lineChar;
        line.charEnd = charEnd;
        line.forcedBreak = forced;
        float width = 0;
        float trailing = 0;
        int largest = 0;
        for (size_t g = begin; g < end; ++g) {
            const Glyph& glyph = glyphs_[g];
            largest = std::max(largest, glyph.pixelSize);
            if (glyph.glyph == kNewline) continue;
            width += glyph.advance;
            // Restarts at each visible glyph, so just the spaces at the end are subtracted: two
            // letters of 10 and two spaces of 5 give 30 - 10 = 20.
            trailing = glyph.space ? trailing + glyph.advance : 0;
        }
        if (largest == 0) {
            // An empty line takes the size of the newline that ends it, else the text's size.
            largest = end < glyphs_.size() && glyphs_[end].glyph == kNewline ? glyphs_[end].pixelSize
                                                                            : PixelSize(settings, baseSize);
        }
        line.width = width - trailing;
        const Font::Metrics m = font.GetMetrics(largest);
        line.ascent = m.ascent;
        line.descent = m.descent;
        line.height = m.lineHeight;
        // Spacing scales every line but the first: three lines of 20 at 1.5 give 20 + 30 + 30 =
        // 80.
        layout.totalHeight += layout.lines.empty() ? line.height : line.height * lineSpacing;
        layout.maxWidth = std::max(layout.maxWidth, line.width);
        layout.forcedBreak = layout.forcedBreak || forced;
        layout.lines.push_back(line);
        lineChar = charEnd;
    };

    size_t start = 0;
    size_t lastBreak = 0;  // glyph index a line may start at; 0 (or start) means none in this line
    float pen = 0;
    size_t i = 0;
    const size_t n = glyphs_.size();
    while (i < n) {
        const Glyph& g = glyphs_[i];
        if (g.glyph == kNewline) {
            close(start, i, g.firstChar + 1, false);
            start = i + 1;
            lastBreak = 0;
            pen = 0;
            ++i;
            continue;
        }
        const bool anywhere = BreaksAnywhere(chars_[g.firstChar].codepoint);
        // A break is allowed before such a character as well as after it, provided the glyph
        // starts a cluster.
        if (anywhere && i > start && g.charCount > 0) lastBreak = i;
        const float end = pen + g.advance;
        // Spaces may hang over the edge and do not wrap. The i > start test gives a glyph wider
        // than the area a line of its own instead of looping on it.
        if (wrap && !g.space && g.charCount > 0 && end > wrapWidth + kFitTolerance && i > start) {
            if (lastBreak > start) {
                close(start, lastBreak, glyphs_[lastBreak].firstChar, false);
                start = lastBreak;
            } else {
                close(start, i, g.firstChar, true);
                start = i;
            }
            lastBreak = 0;
            pen = 0;
            // The glyphs from the new start up to i move to the next line, and glyph i is then
            // tested again. With width 50 and advances of 10, "abc def" overflows at e: the line
            // closes after the space, pen restarts at 10 for d, and e ends at 20.
            for (size_t k = start; k < i; ++k) pen += glyphs_[k].advance;
            continue;
        }
        pen = end;
        // Marks and other glyphs of the same cluster never start a line.
        if ((g.space || anywhere) && (i + 1 >= n || glyphs_[i + 1].charCount > 0)) lastBreak = i + 1;
        ++i;
    }
    close(start, n, static_cast<uint32_t>(chars_.size()), false);
}

// Fills order_ with the glyph indices of a line from left to right. In a left-to-right text, 0 1
// followed by right-to-left 2 3 4 becomes 0 1 4 3 2. In a right-to-left text the left-to-right
// runs are reversed first, so that reversing the whole line restores their order.
void TextGenerator::VisualOrder(size_t begin, size_t end) {
    order_.clear();
    for (size_t g = begin; g < end; ++g) order_.push_back(g);
    // Runs of one direction; right-to-left runs are drawn backwards, and a right-to-left text puts
    // its runs from the right.
    std::vector<size_t>::iterator run = order_.begin();
    while (run != order_.end()) {
        const bool rtl = glyphs_[*run].rtl;
        auto next = run;
        while (next != order_.end() && glyphs_[*next].rtl == rtl) ++next;
        if (rtl != baseRtl_) std::reverse(run, next);
        run = next;
    }
    if (baseRtl_) std::reverse(order_.begin(), order_.end());
}

// Writes vertices, character and line records for the lines that are kept. Glyph images are
// requested for all kept lines before the first quad, because a later request could move those
// already placed.
void TextGenerator::Emit(const TextGenerationSettings& settings, int baseSize, const Layout& layout) {
    (void)baseSize;
    verts_.clear();
    characters_.clear();
    lineInfos_.clear();
    Font& font = *settings.font;
    const float sf = settings.scaleFactor > 0 ? settings.scaleFactor : 1.0f;
    const float w = settings.generationExtents.x * sf;
    const float h = settings.generationExtents.y * sf;
    // The origin lies at the pivot: width 200 at scale 2 and pivot 0.5 spans -200 to 200 pixels,
    // which is -100 to 100 after the division by the scale.
    const float xMin = -settings.pivot.x * w;
    const float yMin = -settings.pivot.y * h;
    const float xMax = xMin + w;
    const float yMax = yMin + h;

    // Vertical truncation keeps the lines that fit entirely.
    size_t kept = layout.lines.size();
    float blockHeight = layout.totalHeight;
    if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
        float used = 0;
        kept = 0;
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            const float step = i == 0 ? layout.lines[i].height : layout.lines[i].height * settings.lineSpacing;
            if (used + step > h + kFitTolerance) break;
            used += step;
            ++kept;
        }
        // Vertical alignment uses the height of the kept lines, so a truncated block is still
        // centred or bottom-aligned by what is visible.
        blockHeight = used;
    }

    // Rasterise what will be drawn; a rebuild inside may move glyphs, so look them up afterwards.
    requests_.clear();
    const size_t glyphEnd = kept > 0 ? layout.lines[kept - 1].glyphEnd : 0;
    for (size_t g = 0; g < glyphEnd; ++g) {
        const Glyph& glyph = glyphs_[g];
        if (glyph.glyph == kNewline || glyph.space) continue;
        requests_.push_back({glyph.glyph, glyph.pixelSize, glyph.style});
    }
    font.RequestGlyphs(requests_.data(), requests_.size());
    // One entry per glyph (none for blanks), as lines are drawn in their own order.
    auto lookUp = [&] {
        // Indexed like glyphs_, so it can be read in drawing order. The pointers lead into the
        // font's own table and are used just until this method ends, with no request after the
        // last look-up.
        requested_.assign(glyphEnd, nullptr);
        bool all = true;
        for (size_t g = 0; g < glyphEnd; ++g) {
            const Glyph& glyph = glyphs_[g];
            if (glyph.glyph == kNewline || glyph.space) continue;
            requested_[g] = font.FindGlyph(glyph.glyph, glyph.pixelSize, glyph.style);
            all = all && requested_[g];
        }
        return all;
    };
    if (!lookUp()) {
        // Cleared by another text while its handlers ran: ask once more.
        font.RequestGlyphs(requests_.data(), requests_.size());
        lookUp();
    }

    // The anchor counts row by row: LowerCenter is 7, so column 7 % 3 = 1 and row 7 / 3 = 2.
    const int column = static_cast<int>(settings.textAnchor) % 3;
    const int row = static_cast<int>(settings.textAnchor) / 3;
    float top = yMax;
    if (row == 1) top = (yMin + yMax) * 0.5f + blockHeight * 0.5f;
    if (row == 2) top = yMin + blockHeight;

    const float inv = 1.0f / sf;
    float boundsMinX = std::numeric_limits<float>::max(), boundsMinY = boundsMinX;
    float boundsMaxX = std::numeric_limits<float>::lowest(), boundsMaxY = boundsMaxX;
    auto addVertex = [&](float x, float y, Color32 color, float u, float v) {
        // Filled in place: a vertex built aside and copied in costs a stall per vertex.
        UIVertex& vert = verts_.emplace_back();
        vert.position = Vector3(x * inv, y * inv, 0);
        vert.color = color;
        vert.uv0 = Vector4(u, v, 0, 0);
        boundsMinX = std::min(boundsMinX, vert.position.x);
        boundsMaxX = std::max(boundsMaxX, vert.position.x);
        boundsMinY = std::min(boundsMinY, vert.position.y);
        boundsMaxY = std::max(boundsMaxY, vert.position.y);
    };

    float lineTop = top;
    for (size_t li = 0; li < kept; ++li) {
        const Line& line = layout.lines[li];
        if (li > 0) lineTop -= line.height * settings.lineSpacing;
        // Rounded while still in pixels, so glyph bitmaps land on whole pixels before the scale is
        // divided out.
        const float baseline = std::round(lineTop - line.ascent);

        VisualOrder(line.glyphBegin, line.glyphEnd);
        // The horizontal extent that alignment works with, measured from a pen at 0. By default it
        // is the advance width without trailing spaces; by geometry it is the drawn edges. With
        // ink from 2 to 38 and a right edge at 100, x0 is 62 and the ink ends exactly at 100.
        float inkMin = 0, inkMax = line.width;
        if (settings.alignByGeometry) {
            inkMin = std::numeric_limits<float>::max();
            inkMax = std::numeric_limits<float>::lowest();
            float pen = 0;
            for (size_t g : order_) {
                const Glyph& glyph = glyphs_[g];
                if (glyph.glyph == kNewline) continue;
                const GlyphInfo* info = glyph.space ? nullptr : requested_[g];
                if (info && info->width > 0) {
                    const float left = pen + glyph.xOffset + static_cast<float>(info->left);
                    inkMin = std::min(inkMin, left);
                    inkMax = std::max(inkMax, left + static_cast<float>(info->width));
                }
                pen += glyph.advance;
            }
            // Without any ink the limits are still inverted extremes, which would throw x0 far
            // away.
            if (inkMin > inkMax) inkMin = inkMax = 0;
        }
        float x0 = xMin - inkMin;
        if (column == 1) x0 = (xMin + xMax) * 0.5f - (inkMin + inkMax) * 0.5f;
        if (column == 2) x0 = xMax - inkMax;
        x0 = std::round(x0);

        UILineInfo info;
        info.startCharIdx = static_cast<int>(characters_.size());
        info.height = line.height * inv;
        info.topY = lineTop * inv;
        lineInfos_.push_back(info);

        float pen = x0;
        uint32_t nextChar = line.charBegin;
        for (size_t g : order_) {
            const Glyph& glyph = glyphs_[g];
            // Characters of the cluster share its advance.
            const float part = glyph.charCount > 1 ? glyph.advance / static_cast<float>(glyph.charCount) : glyph.advance;
            // A cluster of 3 characters with advance 30 puts its cursors at pen, pen + 10 and pen
            // + 20. Glyphs that own no characters add none.
            for (uint32_t k = 0; k < glyph.charCount && nextChar < line.charEnd; ++k, ++nextChar) {
                UICharInfo ci;
                ci.cursorPos = Vector2((pen + part * static_cast<float>(k)) * inv, lineTop * inv);
                ci.charWidth = glyph.glyph == kNewline ? 0 : part * inv;
                characters_.push_back(ci);
            }
            if (glyph.glyph == kNewline) continue;
            const float px = std::round(pen + glyph.xOffset);
            const float py = baseline + std::round(glyph.yOffset);
            // Requests were made in this order for every drawn glyph that is not a space.
            const GlyphInfo* gi = glyph.space ? nullptr : requested_[g];
            if (gi && gi->width > 0 && gi->height > 0) {
                const float left = px + static_cast<float>(gi->left);
                const float right = left + static_cast<float>(gi->width);
                const float gtop = py + static_cast<float>(gi->top);
                const float bottom = gtop - static_cast<float>(gi->height);
                addVertex(left, gtop, glyph.color, gi->uMin, gi->vMax);
                addVertex(right, gtop, glyph.color, gi->uMax, gi->vMax);
                addVertex(right, bottom, glyph.color, gi->uMax, gi->vMin);
                addVertex(left, bottom, glyph.color, gi->uMin, gi->vMin);
            } else {
                // Spaces and glyphs without an image still get four vertices at one point, which
                // draw nothing but keep four vertices per glyph.
                for (int k = 0; k < 4; ++k) addVertex(px, py, glyph.color, 0, 0);
            }
            pen += glyph.advance;
        }
        // Characters past the last glyph (a newline that ended the line) sit at its end.
        while (nextChar < line.charEnd) {
            UICharInfo ci;
            ci.cursorPos = Vector2(pen * inv, lineTop * inv);
            characters_.push_back(ci);
            ++nextChar;
        }
    }
    characterCountVisible_ = static_cast<int>(characters_.size());
    // With updateBounds off, rectExtents_ keeps its earlier value unless there are no vertices at
    // all.
    if (verts_.empty()) {
        rectExtents_ = Rect(0, 0, 0, 0);
    } else if (settings.updateBounds) {
        rectExtents_ = Rect(boundsMinX, boundsMinY, boundsMaxX - boundsMinX, boundsMaxY - boundsMinY);
    }
}

// Generates the mesh data, or returns at once when text and settings equal those of the last valid
// result. Without a font it clears the results and marks them invalid, so a later call with a font
// starts afresh. populating_ guards the shared buffers while Emit's glyph requests may run rebuild
// handlers.
bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
    if (populating_) return valid_;  // a font rebuild handler re-entered; the outer call finishes the work
    if (valid_ && text == lastText_ && settings == lastSettings_) return true;
    if (!settings.font) {
        verts_.clear();
        characters_.clear();
        lineInfos_.clear();
        characterCountVisible_ = 0;
        rectExtents_ = Rect(0, 0, 0, 0);
        valid_ = false;
        return false;
    }
    populating_ = true;
    ++generationCount_;
    Prepare(text, settings);
    const float sf = settings.scaleFactor > 0 ? settings.scaleFactor : 1.0f;
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap && settings.generationExtents.x > 0;
    const float wrapWidth = wrap ? settings.generationExtents.x * sf : 0;

    int size = settings.fontSize;
    if (settings.resizeTextForBestFit) {
        const float height = settings.generationExtents.y * sf;
        const float width = settings.generationExtents.x * sf;
        int lo = std::min(settings.resizeTextMinSize, settings.resizeTextMaxSize);
        int hi = std::max(settings.resizeTextMinSize, settings.resizeTextMaxSize);
        // Binary search for the largest size that fits, falling back to the smallest when none
        // does. From 10..40 it tries 25; if that fits, 33; if that does not, 29.
        int best = lo;
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            Shape(settings, mid);
            BreakLines(settings, mid, wrapWidth, layout_);
            // When wrapping, a line cut with no break opportunity also counts as not fitting;
            // otherwise the widest line is measured against the area.
            const bool fits = layout_.totalHeight <= height + kFitTolerance &&
                              (wrap ? !layout_.forcedBreak : layout_.maxWidth <= width + kFitTolerance);
            if (fits) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = best;
    }
    // Needed after the search as well, because glyphs_ and layout_ hold the last size tried, which
    // may not be the best one.
    Shape(settings, size);
    BreakLines(settings, size, wrapWidth, layout_);
    Emit(settings, size, layout_);
    fontSizeUsed_ = size;
    lastText_.assign(text);
    lastSettings_ = settings;
    valid_ = true;
    populating_ = false;
    return true;
}

// Width of the widest line without wrapping, in layout units: 300 pixels at scale 2 return 150. It
// uses fontSize even when best fit is on. It overwrites the working buffers but not Populate's
// results, which therefore stay valid; during a Populate those buffers are in use, so it returns
// 0.
float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font || populating_) return 0;
    Prepare(text, settings);
    Shape(settings, settings.fontSize);
    Layout layout;
    BreakLines(settings, settings.fontSize, 0, layout);
    const float sf = settings.scaleFactor > 0 ? settings.scaleFactor : 1.0f;
    return layout.maxWidth / sf;
}

// Height of all lines wrapped at the area's width, without truncation or best fit. Like the width
// query it returns 0 without a font or during a Populate.
float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font || populating_) return 0;
    Prepare(text, settings);
    Shape(settings, settings.fontSize);
    const float sf = settings.scaleFactor > 0 ? settings.scaleFactor : 1.0f;
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap && settings.generationExtents.x > 0;
    Layout layout;
    BreakLines(settings, settings.fontSize, wrap ? settings.generationExtents.x * sf : 0, layout);
    return layout.totalHeight / sf;
}

}  // namespace engine
