/*
 * Loads a font file, shapes text with HarfBuzz and draws glyphs with FreeType into a shared atlas
 * that is uploaded as a texture. Shape yields glyph numbers carrying a face number, RequestGlyphs
 * rasterises and places those not yet present, and FindGlyph then returns their texture
 * coordinates. When the atlas grows or is cleared, earlier coordinates become stale and
 * textureRebuilt tells users to ask again. texture() and material() send pending atlas changes to
 * the GPU side, so they are called after the requests.
 */
#include "engine/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace engine {

// One event serves all fonts, so handlers compare the pointer they get with their own font. They
// should discard stored texture coordinates and request their glyphs again.
Event<Font*> Font::textureRebuilt;

namespace {
// Shaping results kept per font before the cache starts over.
constexpr size_t kShapeCacheLimit = 4096;
// Re-raising the rebuilt event inside its own handlers stops after this many rounds: texts that
// cannot share the largest texture would otherwise take turns clearing it forever.
constexpr int kMaxRebuildRounds = 3;
}  // namespace

// The FreeType and HarfBuzz handles of one font. Both libraries read the font's bytes_ in place,
// so that vector must stay unchanged while these handles live.
struct Font::Native {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The size last set on face. It sits beside the face and not in the drawing Font, because a
    // fallback's face may be used by several fonts.
    int facePixelSize = 0;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_buffer_t* buffer = nullptr;
    // One HarfBuzz font for each pixel size used so far, kept until the Font is destroyed.
    std::map<int, hb_font_t*> fonts;

    // Null checks matter because a failed CreateFromMemory destroys a half-filled Native. The face
    // has to go before the library that owns it.
    ~Native() {
        for (auto& [size, font] : fonts) hb_font_destroy(font);
        if (buffer) hb_buffer_destroy(buffer);
        if (hbFace) hb_face_destroy(hbFace);
        if (blob) hb_blob_destroy(blob);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

std::shared_ptr<Font> Font::CreateFromFile(const std::string& path, std::string name) {
    // Opening at the end makes tellg return the file size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        Log::Error("Font file not found: " + path);
        return nullptr;
    }
    const std::streamoff size = in.tellg();
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    // A short read empties the buffer, so CreateFromMemory reports the failure and returns null.
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
    // The default name is the file name without folder and extension: fonts/Body.ttf gives Body. A
    // dot in first position is kept, so the name does not become empty that way.
    if (name.empty()) {
        const size_t slash = path.find_last_of('/');
        name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        const size_t dot = name.find_last_of('.');
        if (dot != std::string::npos && dot > 0) name.resize(dot);
    }
    return CreateFromMemory(std::move(bytes), std::move(name));
}

std::shared_ptr<Font> Font::CreateFromMemory(std::vector<uint8_t> bytes, std::string name) {
    std::shared_ptr<Font> font(new Font());
    font->name_ = std::move(name);
    font->bytes_ = std::move(bytes);
    font->native_ = std::make_unique<Native>();
    Native& n = *font->native_;
    // The checks run in order, each needing the one before it. Bitmap-only fonts are refused
    // because Rasterise needs outlines.
    if (font->bytes_.empty() || FT_Init_FreeType(&n.library) != 0 ||
        FT_New_Memory_Face(n.library, font->bytes_.data(), static_cast<FT_Long>(font->bytes_.size()), 0,
                           &n.face) != 0 ||
        !FT_IS_SCALABLE(n.face)) {
        Log::Error("Not a usable font: " + font->name_);
        return nullptr;
    }
    n.blob = hb_blob_create(reinterpret_cast<const char*>(font->bytes_.data()),
                            static_cast<unsigned>(font->bytes_.size()), HB_MEMORY_MODE_READONLY, nullptr,
                            nullptr);
    n.hbFace = hb_face_create(n.blob, 0);
    n.buffer = hb_buffer_create();
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // Loaded on the first call and shared from then on; a failed load is remembered too, so later
    // calls return null without trying again.
    static std::shared_ptr<Font> font = CreateFromFile(kDefaultFontPath, "DejaVu Sans");
    return font;
}

Font::~Font() = default;

uint64_t Font::Key(uint32_t glyph, int pixelSize, FontStyle style) {
    // Glyph in the top 32 bits, pixel size in the next 24, style in the low 8. Glyph 5 at size 16
    // with style value 0 gives 0x500001000. The glyph part includes the face number, so equal
    // glyph indices of different faces do not collide.
    return (static_cast<uint64_t>(glyph) << 32) | (static_cast<uint64_t>(pixelSize & 0xFFFFFF) << 8) |
           static_cast<uint64_t>(style);
}

// Creates the sized font on first use and caches it in native_, which is why a const method can
// add to the map. The caller must not destroy the result.
void* Font::HbFont(int pixelSize) const {
    auto it = native_->fonts.find(pixelSize);
    if (it != native_->fonts.end()) return it->second;
    hb_font_t* font = hb_font_create(native_->hbFace);
    // 26.6 fixed point: positions come back in 1/64 pixel.
    hb_font_set_scale(font, pixelSize * 64, pixelSize * 64);
    native_->fonts.emplace(pixelSize, font);
    return font;
}

Font::Metrics Font::GetMetrics(int pixelSize) const {
    Metrics m;
    if (pixelSize <= 0) return m;
    hb_font_extents_t ext{};
    auto* font = static_cast<hb_font_t*>(HbFont(pixelSize));
    // Values come back in 1/64 pixel with the descender negative: 960, -256 and a gap of 0 give
    // ascent 15, descent -4 and line height 19. A zero ascender counts as missing data and leads
    // to FreeType's figures.
    if (hb_font_get_h_extents(font, &ext) && ext.ascender != 0) {
        m.ascent = static_cast<float>(ext.ascender) / 64.0f;
        m.descent = static_cast<float>(ext.descender) / 64.0f;
        m.lineHeight = m.ascent - m.descent + static_cast<float>(ext.line_gap) / 64.0f;
    } else {
        const FT_Face face = native_->face;
        // FreeType's face values are in font design units, so they are scaled by pixel size over
        // units per em.
        const float scale = static_cast<float>(pixelSize) / static_cast<float>(face->units_per_EM);
        m.ascent = face->ascender * scale;
        m.descent = face->descender * scale;
        m.lineHeight = face->height * scale;
    }
    return m;
}

// Null, the font itself and additions beyond the limit are ignored silently. Fallbacks are
// appended, so face numbers already stored in shaped glyphs and cache keys keep their meaning.
void Font::AddFallback(std::shared_ptr<Font> fallback) {
    if (!fallback || fallback.get() == this || static_cast<int>(fallbacks_.size()) >= kMaxFallbacks) return;
    fallbacks_.push_back(std::move(fallback));
}

bool Font::HasCharacter(uint32_t codepoint) const { return FT_Get_Char_Index(native_->face, codepoint) != 0; }

// Face 0 is this font and face i + 1 is fallback i. The first match wins, and a fallback's own
// fallbacks are not searched. If no font has the character the result is 0, so this font supplies
// its missing-glyph shape.
int Font::FaceFor(uint32_t codepoint) const {
    if (HasCharacter(codepoint)) return 0;
    for (size_t i = 0; i < fallbacks_.size(); ++i)
        if (fallbacks_[i]->HasCharacter(codepoint)) return static_cast<int>(i + 1);
    return 0;
}

// Appends to out without clearing it. Results are cached by size, face, direction and text; style
// is not part of the key, so bold and italic keep the regular advances.
void Font::Shape(std::string_view text, int pixelSize, std::vector<ShapedGlyph>& out, uint32_t clusterBase, int face,
                 bool rightToLeft) {
    if (text.empty() || pixelSize <= 0) return;
    // An unknown face number falls back to this font.
    if (face < 0 || face > static_cast<int>(fallbacks_.size())) face = 0;
    keyScratch_.clear();
    // Size, face and direction form a prefix of fixed length, so different settings cannot run
    // into the text and give the same key.
    keyScratch_.append(reinterpret_cast<const char*>(&pixelSize), sizeof(pixelSize));
    const char mode[2] = {static_cast<char>(face), static_cast<char>(rightToLeft)};
    keyScratch_.append(mode, 2);
    keyScratch_.append(text);
    auto it = shapeCache_.find(keyScratch_);
    if (it == shapeCache_.end()) {
        if (shapeCache_.size() >= kShapeCacheLimit) shapeCache_.clear();
        // A fallback shapes with its own outlines; its glyph numbers are marked with the face.
        Font& shaper = face == 0 ? *this : *fallbacks_[static_cast<size_t>(face - 1)];
        hb_buffer_t* buffer = native_->buffer;
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
        // Guessing fills in script and language from the text; the direction is then set to the
        // caller's choice.
        hb_buffer_guess_segment_properties(buffer);
        hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_shape(static_cast<hb_font_t*>(shaper.HbFont(pixelSize)), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        std::vector<ShapedGlyph> glyphs(count);
        for (unsigned i = 0; i < count; ++i) {
            // Right to left comes back in drawing order; keep reading order.
            const unsigned k = rightToLeft ? count - 1 - i : i;
            // The face goes above the low 16 bits: glyph 37 of face 2 becomes 0x20025. Rasterise
            // splits it again.
            glyphs[i].glyph = (info[k].codepoint & 0xFFFF) | (static_cast<uint32_t>(face) << 16);
            // Clusters are byte offsets into the UTF-8 text handed to this call.
            glyphs[i].cluster = info[k].cluster;
            glyphs[i].xAdvance = static_cast<float>(pos[k].x_advance) / 64.0f;
            glyphs[i].yAdvance = static_cast<float>(pos[k].y_advance) / 64.0f;
            glyphs[i].xOffset = static_cast<float>(pos[k].x_offset) / 64.0f;
            glyphs[i].yOffset = static_cast<float>(pos[k].y_offset) / 64.0f;
        }
        it = shapeCache_.emplace(keyScratch_, std::move(glyphs)).first;
    }
    const size_t first = out.size();
    out.insert(out.end(), it->second.begin(), it->second.end());
    // The base is added to the copies in out, not to the cached glyphs, so the same text can be
    // reused at another position. A cluster of 3 with base 10 becomes 13.
    if (clusterBase != 0) {
        for (size_t i = first; i < out.size(); ++i) out[i].cluster += clusterBase;
    }
}

// Draws one glyph as 8-bit coverage, top row first and without padding, and fills in its size and
// bearings. Texture coordinates are left to Place. False means that nothing usable was drawn.
bool Font::Rasterise(uint32_t glyph, int pixelSize, FontStyle style, std::vector<uint8_t>& bitmap,
                     GlyphInfo& info) {
    const int face = FaceOf(glyph);
    if (face > static_cast<int>(fallbacks_.size())) return false;
    // A marked glyph is drawn with the fallback's face but stored in this font's atlas.
    Native& n = face == 0 ? *native_ : *fallbacks_[static_cast<size_t>(face - 1)]->native_;
    glyph &= 0xFFFF;
    if (n.facePixelSize != pixelSize) {
        if (FT_Set_Pixel_Sizes(n.face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
        n.facePixelSize = pixelSize;
    }
    if (FT_Load_Glyph(n.face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = n.face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) {
            // A slant of about 12 degrees for fonts without an italic face.
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) {
            // Thickens horizontally only, by 1/24 of the pixel size in 1/64 pixel units: size 48
            // gives 128, which is 2 pixels.
            FT_Outline_EmboldenXY(&slot->outline, pixelSize * 64 / 24, 0);
        }
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = slot->bitmap;
    info.left = slot->bitmap_left;
    info.top = slot->bitmap_top;
    info.width = static_cast<int>(bm.width);
    info.height = static_cast<int>(bm.rows);
    bitmap.resize(static_cast<size_t>(info.width) * static_cast<size_t>(info.height));
    // Rows are copied one at a time because the renderer's pitch can exceed the width, and a
    // negative pitch means the rows are stored in reverse.
    for (int row = 0; row < info.height; ++row) {
        const int srcRow = bm.pitch >= 0 ? row : info.height - 1 - row;
        std::memcpy(bitmap.data() + static_cast<size_t>(row) * static_cast<size_t>(info.width),
                    bm.buffer + static_cast<ptrdiff_t>(srcRow) * std::abs(bm.pitch),
                    static_cast<size_t>(info.width));
    }
    return true;
}

// Stores a glyph and its texture coordinates under key. False means the atlas had no room and
// nothing was stored; RequestGlyphs then makes room and retries.
bool Font::Place(uint64_t key, const GlyphInfo& info, const std::vector<uint8_t>& bitmap) {
    if (info.width <= 0 || info.height <= 0) {
        // Blank glyphs (spaces) take no room in the texture.
        Entry blank{info, {}};
        blank.info.width = blank.info.height = 0;
        glyphs_[key] = blank;
        return true;
    }
    auto region = atlas_.Allocate(info.width, info.height);
    if (!region) return false;
    atlas_.Write(*region, bitmap.data(), info.width);
    Entry entry{info, *region};
    const float w = static_cast<float>(atlas_.width());
    const float h = static_cast<float>(atlas_.height());
    // Coordinates are fractions of the current atlas size, so they hold for that size alone: x =
    // 64 and width 16 in a 256-wide atlas give 0.25 to 0.3125.
    entry.info.uMin = static_cast<float>(region->x) / w;
    entry.info.vMin = static_cast<float>(region->y) / h;
    entry.info.uMax = static_cast<float>(region->x + region->width) / w;
    entry.info.vMax = static_cast<float>(region->y + region->height) / h;
    glyphs_[key] = entry;
    return true;
}

// Moves every glyph into a bigger texture, keeping their pixels.
void Font::Grow(int width, int height) {
    struct Moved {
        uint64_t key;
        GlyphInfo info;
        std::vector<uint8_t> pixels;
    };
    // The pixels must be copied out before the atlas is reset, because old refers to the atlas's
    // own storage.
    std::vector<Moved> moved;
    moved.reserve(glyphs_.size());
    const std::vector<uint8_t>& old = atlas_.pixels();
    const int oldWidth = atlas_.width();
    for (const auto& [key, entry] : glyphs_) {
        Moved m{key, entry.info, {}};
        const auto& r = entry.region;
        m.pixels.resize(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
        for (int row = 0; row < r.height; ++row) {
            // Walks the region from its last row back to its first, giving the top-first order
            // Place expects. A region at y = 10 with height 3 is read as rows 12, 11, 10.
            const int atlasRow = r.y + r.height - 1 - row;
            std::memcpy(m.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(r.width),
                        old.data() + static_cast<size_t>(atlasRow) * static_cast<size_t>(oldWidth) +
                            static_cast<size_t>(r.x),
                        static_cast<size_t>(r.width));
        }
        moved.push_back(std::move(m));
    }
    // Tallest first packs a skyline best.
    std::sort(moved.begin(), moved.end(), [](const Moved& a, const Moved& b) {
        if (a.info.height != b.info.height) return a.info.height > b.info.height;
        // The key breaks ties, so the packing does not depend on the order of glyphs_.
        return a.key < b.key;
    });
    atlas_.Reset(width, height);
    glyphs_.clear();
    for (const Moved& m : moved) {
        if (!Place(m.key, m.info, m.pixels)) break;  // cannot happen in a larger texture; drop the rest
    }
}

// Makes sure the requested glyphs are in the atlas, skipping sizes of 0 or less. Returns false if
// some could not be fitted. Handlers of textureRebuilt may call it again from inside;
// requestDepth_ keeps those inner calls from raising the event themselves.
bool Font::RequestGlyphs(const GlyphRequest* requests, size_t count) {
    ++requestDepth_;
    bool complete = true;
    bool clearedOnce = false;
    for (size_t i = 0; i < count; ++i) {
        const GlyphRequest& r = requests[i];
        if (r.pixelSize <= 0) continue;
        const uint64_t key = Key(r.glyph, r.pixelSize, r.style);
        if (glyphs_.count(key)) continue;
        GlyphInfo info;
        if (!Rasterise(r.glyph, r.pixelSize, r.style, bitmapScratch_, info)) {
            // Keep an empty entry so the glyph is not tried again on every frame.
            info = GlyphInfo{};
            bitmapScratch_.clear();
        }
        // Keeps making room until the glyph fits: the atlas is enlarged while it may grow, then
        // cleared once, and after that the glyph is given up.
        while (!Place(key, info, bitmapScratch_)) {
            rebuiltPending_ = true;
            ++rebuildCount_;
            if (atlas_.width() < maxAtlasSize_ || atlas_.height() < maxAtlasSize_) {
                // Doubles the width first, then the height, capped at the maximum: 256x256 becomes
                // 512x256, then 512x512.
                const bool wider = atlas_.width() <= atlas_.height() && atlas_.width() < maxAtlasSize_;
                Grow(wider ? std::min(atlas_.width() * 2, maxAtlasSize_) : atlas_.width(),
                     wider ? atlas_.height() : std::min(atlas_.height() * 2, maxAtlasSize_));
                continue;
            }
            if (clearedOnce) {
                complete = false;
                break;
            }
            // The largest texture is full: start over with only what this request needs.
            clearedOnce = true;
            glyphs_.clear();
            atlas_.Reset(atlas_.width(), atlas_.height());
            std::vector<GlyphRequest> again(requests, requests + count);
            // A separate buffer is needed because bitmapScratch_ still holds the current glyph,
            // which the loop places after this.
            std::vector<uint8_t> bitmap;
            // Earlier glyphs of this request were lost in the clear and are drawn again; later
            // ones are found missing when their turn comes.
            for (size_t j = 0; j < i; ++j) {
                const uint64_t k = Key(again[j].glyph, again[j].pixelSize, again[j].style);
                if (again[j].pixelSize <= 0 || glyphs_.count(k)) continue;
                GlyphInfo redo;
                if (!Rasterise(again[j].glyph, again[j].pixelSize, again[j].style, bitmap, redo)) {
                    redo = GlyphInfo{};
                    bitmap.clear();
                }
                if (!Place(k, redo, bitmap)) complete = false;
            }
        }
    }
    --requestDepth_;
    if (requestDepth_ == 0 && rebuiltPending_) {
        // Holding the depth above zero while handlers run means their own requests just set
        // rebuiltPending_, and this loop raises the event again for them.
        ++requestDepth_;
        for (int round = 0; round < kMaxRebuildRounds && rebuiltPending_; ++round) {
            rebuiltPending_ = false;
            textureRebuilt(this);
        }
        if (rebuiltPending_) {
            rebuiltPending_ = false;
            Log::Warning("Glyph texture of font " + name_ + " is too small for the texts shown");
        }
        --requestDepth_;
    }
    return complete;
}

// Creates the texture on first use and brings it up to date with the atlas. The same Texture2D
// object is kept when the atlas changes size, so pointers to it stay good.
Texture2D* Font::texture() {
    if (!texture_) {
        texture_ = std::make_unique<Texture2D>(atlas_.width(), atlas_.height(), TextureFormat::RGBA32);
        texture_->name = "Font Texture " + name_;
        texture_->SetFilterMode(FilterMode::Bilinear);
        texture_->SetWrapMode(TextureWrapMode::Clamp);
        // The inverted version is sure to differ from the current one, which forces the first
        // upload.
        uploadedVersion_ = ~atlas_.version();
    }
    if (uploadedVersion_ == atlas_.version()) return texture_.get();
    int begin = atlas_.dirtyRowBegin();
    int end = atlas_.dirtyRowEnd();
    // After a size change the dirty range is not enough, so all rows are sent.
    if (texture_->width() != atlas_.width() || texture_->height() != atlas_.height()) {
        texture_->Reinitialize(atlas_.width(), atlas_.height(), TextureFormat::RGBA32, false);
        begin = 0;
        end = atlas_.height();
    }
    // Only the rows glyphs were written to since the last call.
    const int width = atlas_.width();
    const std::vector<uint8_t>& alpha = atlas_.pixels();
    if (end > begin) {
        // With width 256 and dirty rows 10 up to 14, 1024 pixels are built, starting at atlas
        // offset 2560. Colour is white and coverage goes into alpha, so text can be tinted.
        rgbaScratch_.resize(static_cast<size_t>(width) * static_cast<size_t>(end - begin));
        const size_t offset = static_cast<size_t>(begin) * static_cast<size_t>(width);
        for (size_t i = 0; i < rgbaScratch_.size(); ++i) rgbaScratch_[i] = Color32(255, 255, 255, alpha[offset + i]);
        texture_->SetPixels32(0, begin, width, end - begin, rgbaScratch_);
    }
    texture_->Apply(false);
    // The dirty range is cleared after its rows have been copied; clearing it earlier would lose
    // them.
    atlas_.ClearDirty();
    uploadedVersion_ = atlas_.version();
    return texture_.get();
}

Material* Font::material() {
    if (!material_) {
        material_ = std::make_unique<Material>("Engine/Transparent");
        material_->name = "Font Material " + name_;
    }
    // Going through texture() on each call also uploads glyphs added since the last one.
    material_->SetMainTexture(texture());
    return material_.get();
}

// Drops the stored glyphs, so they have to be requested again. The atlas restarts at 256 a side,
// or at the limit if that is smaller: 1024 starts at 256, 100 starts at 100, and 5 is raised to
// 16.
void Font::SetMaxAtlasSize(int size) {
    maxAtlasSize_ = std::max(16, size);
    glyphs_.clear();
    const int side = std::min(256, maxAtlasSize_);
    atlas_.Reset(side, side);
}

// Looks up without drawing, so null means the glyph was not requested or did not fit. The pointer
// refers into glyphs_ and goes stale when the atlas grows or is cleared, so it should not be kept
// across a RequestGlyphs call.
const GlyphInfo* Font::FindGlyph(uint32_t glyph, int pixelSize, FontStyle style) const {
    auto it = glyphs_.find(Key(glyph, pixelSize, style));
    return it == glyphs_.end() ? nullptr : &it->second.info;
}

}  // namespace engine
