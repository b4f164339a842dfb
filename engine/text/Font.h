#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Color32.h"
#include "engine/text/GlyphAtlas.h"

namespace engine {

class Material;
class Texture2D;

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// One glyph as HarfBuzz placed it, in pixels at the size it was shaped at.
struct ShapedGlyph {
    uint32_t glyph = 0;
    uint32_t cluster = 0;  // byte offset of the first character of its cluster
    float xAdvance = 0;
    float yAdvance = 0;
    float xOffset = 0;
    float yOffset = 0;
};

// Where a rasterised glyph sits relative to its pen position on the baseline (pixels, y up) and
// where its pixels are in the glyph texture.
struct GlyphInfo {
    int left = 0;    // bitmap left edge from the pen
    int top = 0;     // bitmap top edge above the baseline
    int width = 0;
    int height = 0;
    float uMin = 0, vMin = 0, uMax = 0, vMax = 0;
};

// A dynamic font: outlines from a font file, shaped with HarfBuzz and rasterised with FreeType on
// demand into one glyph texture shared by every size and style. When the texture has to grow or be
// cleared, every glyph moves; `textureRebuilt` then tells the texts drawn with this font to
// generate their meshes again.
class Font {
public:
    // DejaVu Sans from the system font folder.
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr int kMaxAtlasSize = 4096;

    // Null (with a log line) when the file is missing or is not a font.
    static std::shared_ptr<Font> CreateFromFile(const std::string& path, std::string name = {});
    static std::shared_ptr<Font> CreateFromMemory(std::vector<uint8_t> bytes, std::string name);
    // The engine's default font, loaded once; null when the font file is missing.
    static std::shared_ptr<Font> Default();

    // Raised with the font whose glyph texture was rebuilt (glyph texture coordinates changed).
    static Event<Font*> textureRebuilt;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    // Fonts made from outlines are dynamic: any size can be requested.
    bool dynamic() const { return true; }

    struct Metrics {
        float ascent = 0;      // above the baseline, positive
        float descent = 0;     // below the baseline, negative
        float lineHeight = 0;  // ascent - descent + line gap
    };
    Metrics GetMetrics(int pixelSize) const;

    // Appends the glyphs of a run of UTF-8 text shaped at `pixelSize` to `out`. Cluster values are
    // byte offsets into `text` plus `clusterBase`. Results are cached by (size, face, text).
    // `face` 0 is this font's own outlines, n its n-th fallback; a right-to-left run comes back in
    // reading order (first character first), not in the order it is drawn.
    void Shape(std::string_view text, int pixelSize, std::vector<ShapedGlyph>& out,
               uint32_t clusterBase = 0, int face = 0, bool rightToLeft = false);

    // Fonts asked, in order, for the characters this one has no outline of (another script, say).
    // Their glyphs are drawn into this font's glyph texture; glyph numbers carry the face in their
    // upper bits (FaceOf). At most kMaxFallbacks.
    static constexpr int kMaxFallbacks = 255;
    void AddFallback(std::shared_ptr<Font> fallback);
    const std::vector<std::shared_ptr<Font>>& fallbacks() const { return fallbacks_; }
    // The first face (0 own, n the n-th fallback) with an outline for the character; 0 when none has.
    int FaceFor(uint32_t codepoint) const;
    bool HasCharacter(uint32_t codepoint) const;
    static int FaceOf(uint32_t glyph) { return static_cast<int>(glyph >> 16); }

    struct GlyphRequest {
        uint32_t glyph;
        int pixelSize;
        FontStyle style;
    };
    // Makes sure every requested glyph is in the texture. May grow or clear the texture, in which
    // case `textureRebuilt` is raised once the request is complete. Returns false when the texture
    // could not hold all of them at once.
    bool RequestGlyphs(const GlyphRequest* requests, size_t count);
    // Null when the glyph is not in the texture (request it first).
    const GlyphInfo* FindGlyph(uint32_t glyph, int pixelSize, FontStyle style) const;

    const GlyphAtlas& atlas() const { return atlas_; }
    // Largest side the glyph texture may grow to (default kMaxAtlasSize); beyond it the texture is
    // cleared and refilled with what the current request needs.
    // Also empties the texture.
    void SetMaxAtlasSize(int size);
    // Counts rebuilds of the texture (growth or clearing).
    int rebuildCount() const { return rebuildCount_; }

    // The glyph texture (white, with the coverage as alpha), brought up to date with the atlas on
    // every call; texts call it after generating. Alive as long as the font.
    Texture2D* texture();
    // A material drawing the glyph texture in the world (blended, tinted by vertex colours).
    Material* material();

    // Drops the shaping cache (tests and memory pressure).
    void ClearShapeCache() { shapeCache_.clear(); }

private:
    Font() = default;
    struct Native;
    struct Entry {
        GlyphInfo info;
        GlyphAtlas::Region region;
    };
    static uint64_t Key(uint32_t glyph, int pixelSize, FontStyle style);
    bool Rasterise(uint32_t glyph, int pixelSize, FontStyle style, std::vector<uint8_t>& bitmap,
                   GlyphInfo& info);
    bool Place(uint64_t key, const GlyphInfo& info, const std::vector<uint8_t>& bitmap);
    void Grow(int width, int height);
    void* HbFont(int pixelSize) const;

    std::string name_;
    std::vector<uint8_t> bytes_;
    std::vector<std::shared_ptr<Font>> fallbacks_;
    std::unique_ptr<Native> native_;
    GlyphAtlas atlas_{256, 256, 1};
    std::unordered_map<uint64_t, Entry> glyphs_;
    std::unordered_map<std::string, std::vector<ShapedGlyph>> shapeCache_;
    std::string keyScratch_;
    std::vector<uint8_t> bitmapScratch_;
    int rebuildCount_ = 0;
    int maxAtlasSize_ = kMaxAtlasSize;
    uint64_t uploadedVersion_ = 0;
    std::unique_ptr<Texture2D> texture_;
    std::unique_ptr<Material> material_;
    std::vector<Color32> rgbaScratch_;
    int requestDepth_ = 0;
    bool rebuiltPending_ = false;
};

}  // namespace engine
