// Laying out a page of text (about 2,000 glyphs, wrapped into a 600-pixel column) with the text
// generator, against a peer written straight on HarfBuzz that does the same work: it decodes the
// text, breaks lines at spaces within the column, places every glyph's quad from a table of glyph
// boxes (the peer's atlas) and records each character's cursor and each line, into the same
// vertex, character and line records. Each pair does the shaping alike:
//   GeneratePage / PeerPageCachedShaping:     the page again, shaping reused (the generator's
//                                              cache; the peer keeps its HarfBuzz buffer)
//   GeneratePageUncached / PeerPageShaped:    a new page, shaped every time
// HarfBuzzShapeOnly is shaping alone, the floor under both uncached ones. Also a layout pass over
// a column of rows.

#include <benchmark/benchmark.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/text/TextGenerator.h"
#include "engine/text/UIVertex.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

std::string PageText() {
    static const std::string sentence =
        "Once upon a time a little fox found a lantern in the snow, and the lantern told it stories. ";
    std::string text;
    while (text.size() < 2000) text += sentence;
    text.resize(2000);
    return text;
}

engine::TextGenerationSettings PageSettings() {
    engine::TextGenerationSettings s;
    s.font = engine::Font::Default();
    s.fontSize = 18;
    s.richText = false;
    s.generationExtents = {600, 2000};
    s.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    s.verticalOverflow = engine::VerticalWrapMode::Overflow;
    return s;
}

// Generator, shaping results cached in the font (the usual case: the same page again).
void BM_GeneratePage(benchmark::State& state) {
    const std::string text = PageText();
    const auto settings = PageSettings();
    engine::TextGenerator gen;
    gen.Populate(text, settings);
    for (auto _ : state) {
        gen.Invalidate();
        gen.Populate(text, settings);
        benchmark::DoNotOptimize(gen.verts().data());
    }
    state.counters["glyphs"] = static_cast<double>(gen.vertexCount() / 4);
}
BENCHMARK(BM_GeneratePage)->Unit(benchmark::kMicrosecond);

// Generator with shaping every time (a new page).
void BM_GeneratePageUncached(benchmark::State& state) {
    const std::string text = PageText();
    const auto settings = PageSettings();
    engine::TextGenerator gen;
    gen.Populate(text, settings);
    for (auto _ : state) {
        settings.font->ClearShapeCache();
        gen.Invalidate();
        gen.Populate(text, settings);
        benchmark::DoNotOptimize(gen.verts().data());
    }
}
BENCHMARK(BM_GeneratePageUncached)->Unit(benchmark::kMicrosecond);

// The peer: a page laid out on HarfBuzz directly, with what the generator produces.
class PeerPage {
public:
    static constexpr int kSize = 18;
    static constexpr float kWidth = 600;

    PeerPage() {
        blob_ = hb_blob_create_from_file(engine::Font::kDefaultFontPath);
        face_ = hb_face_create(blob_, 0);
        font_ = hb_font_create(face_);
        hb_font_set_scale(font_, kSize * 64, kSize * 64);
        buffer_ = hb_buffer_create();
        hb_font_extents_t extents;
        hb_font_get_h_extents(font_, &extents);
        ascent_ = extents.ascender / 64.0f;
        lineHeight_ = (extents.ascender - extents.descender + extents.line_gap) / 64.0f;
    }
    ~PeerPage() {
        hb_buffer_destroy(buffer_);
        hb_font_destroy(font_);
        hb_face_destroy(face_);
        hb_blob_destroy(blob_);
    }

    void Shape(const std::string& text) {
        hb_buffer_clear_contents(buffer_);
        hb_buffer_add_utf8(buffer_, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
        hb_buffer_guess_segment_properties(buffer_);
        hb_shape(font_, buffer_, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
        // The atlas stand-in: each glyph's ink box, looked up per glyph as a glyph texture is.
        for (unsigned i = 0; i < count; ++i) {
            if (boxes_.count(info[i].codepoint)) continue;
            hb_glyph_extents_t e{};
            hb_font_get_glyph_extents(font_, info[i].codepoint, &e);
            Box b;
            b.left = std::floor(e.x_bearing / 64.0f);
            b.top = std::ceil(e.y_bearing / 64.0f);
            b.width = std::ceil(e.width / 64.0f);
            b.height = std::ceil(-e.height / 64.0f);
            b.u = static_cast<float>(boxes_.size() % 32) / 32.0f;
            b.v = static_cast<float>(boxes_.size() / 32) / 32.0f;
            boxes_.emplace(info[i].codepoint, b);
        }
    }

    void Layout(const std::string& text) {
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
        // Characters: byte offset and whether it is a space (the text is decoded as UTF-8).
        chars_.clear();
        for (size_t i = 0; i < text.size();) {
            const auto b = static_cast<unsigned char>(text[i]);
            const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
            chars_.push_back({static_cast<uint32_t>(i), b == ' '});
            i += len;
        }
        // Lines: greedy, broken after the last space that fits.
        lines_.clear();
        float pen = 0;
        unsigned start = 0, lastBreak = 0;
        for (unsigned g = 0; g < count;) {
            const float advance = pos[g].x_advance / 64.0f;
            const bool space = text[info[g].cluster] == ' ';
            if (!space && pen + advance > kWidth && g > start) {
                const unsigned end = lastBreak > start ? lastBreak : g;
                lines_.push_back({start, end});
                start = end;
                lastBreak = 0;
                pen = 0;
                for (unsigned k = start; k < g; ++k) pen += pos[k].x_advance / 64.0f;
                continue;
            }
            pen += advance;
            if (space) lastBreak = g + 1;
            ++g;
        }
        lines_.push_back({start, count});
        // Quads, characters and lines, left aligned from the top.
        verts_.clear();
        characters_.clear();
        lineInfos_.clear();
        boundsMin_ = engine::Vector2(1e30f, 1e30f);
        boundsMax_ = engine::Vector2(-1e30f, -1e30f);
        const engine::Color32 color(0, 0, 0, 255);
        float top = 0;
        size_t nextChar = 0;
        for (const Line& line : lines_) {
            const float baseline = std::round(top - ascent_);
            lineInfos_.push_back({static_cast<int>(characters_.size()), lineHeight_, top});
            float x = 0;
            for (unsigned g = line.begin; g < line.end; ++g) {
                const float advance = pos[g].x_advance / 64.0f;
                const uint32_t cluster = info[g].cluster;
                const uint32_t clusterEnd = g + 1 < count ? info[g + 1].cluster : static_cast<uint32_t>(text.size());
                while (nextChar < chars_.size() && chars_[nextChar].byte < clusterEnd) {
                    characters_.push_back({engine::Vector2(x, top), advance});
                    ++nextChar;
                }
                const float px = std::round(x + pos[g].x_offset / 64.0f);
                const float py = baseline + std::round(pos[g].y_offset / 64.0f);
                if (text[cluster] != ' ') {
                    const Box& b = boxes_.find(info[g].codepoint)->second;
                    Quad(px + b.left, py + b.top, px + b.left + b.width, py + b.top - b.height, color, b);
                } else {
                    // Spaces keep their place in the vertex array, as the generator's do.
                    Quad(px, py, px, py, color, Box{});
                }
                x += advance;
            }
            top -= lineHeight_;
        }
    }

    size_t glyphs() const { return verts_.size() / 4; }
    const engine::UIVertex* data() const { return verts_.data(); }

private:
    struct Box {
        float left = 0, top = 0, width = 0, height = 0, u = 0, v = 0;
    };
    struct Char {
        uint32_t byte;
        bool space;
    };
    struct Line {
        unsigned begin, end;
    };

    void Quad(float left, float top, float right, float bottom, engine::Color32 color, const Box& b) {
        const float du = 1.0f / 32.0f;
        auto add = [&](float x, float y, float u, float v) {
            engine::UIVertex vert;
            vert.position = engine::Vector3(x, y, 0);
            vert.color = color;
            vert.uv0 = engine::Vector4(u, v, 0, 0);
            verts_.push_back(vert);
            boundsMin_ = engine::Vector2(std::min(boundsMin_.x, x), std::min(boundsMin_.y, y));
            boundsMax_ = engine::Vector2(std::max(boundsMax_.x, x), std::max(boundsMax_.y, y));
        };
        add(left, top, b.u, b.v + du);
        add(right, top, b.u + du, b.v + du);
        add(right, bottom, b.u + du, b.v);
        add(left, bottom, b.u, b.v);
    }

    hb_blob_t* blob_ = nullptr;
    hb_face_t* face_ = nullptr;
    hb_font_t* font_ = nullptr;
    hb_buffer_t* buffer_ = nullptr;
    float ascent_ = 0;
    float lineHeight_ = 0;
    std::unordered_map<uint32_t, Box> boxes_;
    std::vector<Char> chars_;
    std::vector<Line> lines_;
    std::vector<engine::UIVertex> verts_;
    std::vector<engine::UICharInfo> characters_;
    std::vector<engine::UILineInfo> lineInfos_;
    engine::Vector2 boundsMin_{0, 0}, boundsMax_{0, 0};
};

void BM_PeerPageCachedShaping(benchmark::State& state) {
    const std::string text = PageText();
    PeerPage page;
    page.Shape(text);
    page.Layout(text);
    for (auto _ : state) {
        page.Layout(text);
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["glyphs"] = static_cast<double>(page.glyphs());
}
BENCHMARK(BM_PeerPageCachedShaping)->Unit(benchmark::kMicrosecond);

void BM_PeerPageShaped(benchmark::State& state) {
    const std::string text = PageText();
    PeerPage page;
    page.Shape(text);
    page.Layout(text);
    for (auto _ : state) {
        page.Shape(text);
        page.Layout(text);
        benchmark::DoNotOptimize(page.data());
    }
}
BENCHMARK(BM_PeerPageShaped)->Unit(benchmark::kMicrosecond);

// Shaping alone, the floor under the uncached pair.
void BM_HarfBuzzShapeOnly(benchmark::State& state) {
    const std::string text = PageText();
    hb_blob_t* blob = hb_blob_create_from_file(engine::Font::kDefaultFontPath);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_font_set_scale(font, 18 * 64, 18 * 64);
    hb_buffer_t* buffer = hb_buffer_create();
    for (auto _ : state) {
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned count = 0;
        benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, &count));
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}
BENCHMARK(BM_HarfBuzzShapeOnly)->Unit(benchmark::kMicrosecond);

// A column of 50 rows of 8 children, laid out again from scratch.
void BM_LayoutColumnOfRows(benchmark::State& state) {
    engine::Engine::Instance().Reset();
    using engine::Entity;
    using engine::RectTransform;
    Entity* column = Entity::Create<RectTransform>("column");
    column->transformAs<RectTransform>()->SetSizeDelta({800, 3000});
    column->AddBehaviour<engine::VerticalLayoutGroup>()->SetSpacing(4);
    for (int r = 0; r < 50; ++r) {
        Entity* row = Entity::Create<RectTransform>("row", column);
        auto* h = row->AddBehaviour<engine::HorizontalLayoutGroup>();
        h->SetSpacing(6);
        for (int c = 0; c < 8; ++c) {
            Entity* cell = Entity::Create<RectTransform>("cell", row);
            auto* le = cell->AddBehaviour<engine::LayoutElement>();
            le->SetMinWidth(40);
            le->SetPreferredWidth(90);
            le->SetPreferredHeight(50);
        }
    }
    auto* rt = column->transformAs<RectTransform>();
    for (auto _ : state) {
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    }
    engine::Engine::Instance().Reset();
}
BENCHMARK(BM_LayoutColumnOfRows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
