// Laying out a page of text (about 2,000 glyphs, wrapped into a 600-pixel column) with the text
// generator, against shaping the same text with HarfBuzz alone: the generator adds rich-text
// parsing, line breaking, alignment and quad building on top of shaping, so the peer is the
// floor it cannot beat. Also a layout pass over a column of rows.

#include <benchmark/benchmark.h>
#include <hb.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/text/TextGenerator.h"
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

// Peer: HarfBuzz shaping the same text, nothing else.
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
