#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/text/RichText.h"
#include "engine/text/TextGenerationSettings.h"
#include "engine/text/UIVertex.h"

namespace engine {

// Lays text out with a dynamic font: rich-text runs are shaped with HarfBuzz, broken into lines at
// spaces (inside a word only when the word alone is wider than the area), aligned in the area and
// turned into four vertices per glyph (top left, top right, bottom right, bottom left). Blank
// glyphs such as spaces get a quad of zero size so that quads still follow the glyph order.
// Characters the font has no outline of are shaped with the first of its fallbacks that has (the
// font is picked per script run). Runs of right-to-left scripts are shaped right to left and
// drawn in reverse; a text whose first letter is right to left lays its runs out from the right.
//
// The output stays until the next Populate with another text or other settings; populating again
// with the same input does nothing until Invalidate.
class TextGenerator {
public:
    // Returns false when there is no font.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);
    // The next Populate generates again (the font's glyph texture was rebuilt, for example).
    void Invalidate() { valid_ = false; }

    // Width of the text on one line per paragraph, and height when wrapped to the settings' width.
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

    const std::vector<UIVertex>& verts() const { return verts_; }
    const std::vector<UICharInfo>& characters() const { return characters_; }
    const std::vector<UILineInfo>& lines() const { return lineInfos_; }
    int vertexCount() const { return static_cast<int>(verts_.size()); }
    int characterCount() const { return static_cast<int>(characters_.size()); }
    // Characters on the lines that were kept (vertical truncation drops lines).
    int characterCountVisible() const { return characterCountVisible_; }
    int lineCount() const { return static_cast<int>(lineInfos_.size()); }
    // Bounds of the generated vertices.
    Rect rectExtents() const { return rectExtents_; }
    int fontSizeUsedForBestFit() const { return fontSizeUsed_; }
    // Counts the times text was laid out anew (a Populate answered from the last output does not count).
    int generationCount() const { return generationCount_; }

private:
    struct Char {
        uint32_t byte;
        uint32_t codepoint;
        uint32_t run;
    };
    struct Glyph {
        uint32_t glyph;
        uint32_t firstChar;
        uint32_t charCount;
        float advance;
        float xOffset;
        float yOffset;
        int pixelSize;
        FontStyle style;
        Color32 color;
        bool space;  // whitespace: ends a word, does not count at the end of a line
        bool rtl;    // of a right-to-left script: drawn from right to left within its run
    };
    struct Line {
        size_t glyphBegin;
        size_t glyphEnd;
        uint32_t charBegin;
        uint32_t charEnd;
        float width;  // pen advance without trailing whitespace
        float ascent;
        float descent;
        float height;
        bool forcedBreak;  // a word had to be split
    };
    struct Layout {
        std::vector<Line> lines;
        float maxWidth = 0;
        float totalHeight = 0;
        bool forcedBreak = false;
    };

    void Prepare(std::string_view text, const TextGenerationSettings& settings);
    void Shape(const TextGenerationSettings& settings, int baseSize);
    // Shapes characters [a, b) with one face in one direction and appends their glyphs.
    void ShapeItem(Font& font, size_t a, size_t b, int face, bool rtl, int pixelSize, FontStyle style, Color32 color);
    // The glyphs of a line in the order they are drawn, left to right.
    void VisualOrder(size_t begin, size_t end);
    void BreakLines(const TextGenerationSettings& settings, int baseSize, float wrapWidth, Layout& layout);
    void Emit(const TextGenerationSettings& settings, int baseSize, const Layout& layout);
    int PixelSize(const TextGenerationSettings& settings, int size) const;

    std::vector<UIVertex> verts_;
    std::vector<UICharInfo> characters_;
    std::vector<UILineInfo> lineInfos_;
    Rect rectExtents_{};
    int characterCountVisible_ = 0;
    int fontSizeUsed_ = 0;
    int generationCount_ = 0;

    bool valid_ = false;
    bool populating_ = false;
    std::string lastText_;
    TextGenerationSettings lastSettings_;

    std::string plain_;
    std::vector<RichText::Run> runs_;
    std::vector<Char> chars_;
    std::vector<Glyph> glyphs_;
    std::vector<ShapedGlyph> shaped_;
    std::vector<Font::GlyphRequest> requests_;
    std::vector<size_t> order_;  // one line's glyphs in drawing order
    bool baseRtl_ = false;       // the text's first letter is of a right-to-left script
    // Where each request's glyph sits in the texture, looked up once the requests are complete.
    std::vector<const GlyphInfo*> requested_;
    Layout layout_;
};

}  // namespace engine
