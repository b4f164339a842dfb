// A page text box of 2,000 glyphs, in one run:
//   ShapeOnly          peer: HarfBuzz shaping of the same text with the same font at the same size,
//                      straight through its API (what any text layout has to pay)
//   TextBoxLayout      the text box built anew: shaping, line breaking, glyph quads, the nine-slice
//                      background and the mesh (shaping results and the generator's output are
//                      dropped before each build, so nothing is answered from a cache)
//   OutlinedTextMesh   the tap's floating text as it is made: a text mesh and its eight outline
//                      copies, laid out and meshed from an empty shaping cache
//   PlainFrame         peer: one engine frame of the page with the box shown
//   FadeFrame          one frame of the same page while the box fades (its opacity changes every
//                      frame); relayouts counts text generations during the fade
// Goals: TextBoxLayout at most 2x ShapeOnly; FadeFrame at most 1.2x PlainFrame with no relayout.

#include <benchmark/benchmark.h>

#include <hb.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/text/Font.h"
#include "engine/text/TextMesh.h"
#include "player/Node.h"
#include "player/Player.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/components/UITextComponent.h"
#include "player/render/MaterialPool.h"
#include "player/render/RenderOrderManager.h"

namespace {

using ViziVuzuza::Components::UITextComponent;

constexpr int kFontSize = 20;  // book record size; the box lays out at (20 + 8) x 2.05 pixels

// About 2,000 glyphs of page text (spaces included).
std::string PageText() {
    const std::string words[] = {"The", "little", "fox", "walked", "through", "the", "garden", "and",
                                 "counted", "every", "apple", "on", "the", "old", "tree,", "singing."};
    std::string text;
    for (size_t i = 0; text.size() < 2000; ++i) text += words[i % std::size(words)] + " ";
    text.resize(2000);
    return text;
}

int GeneratorPixels() { return static_cast<int>(std::nearbyint((kFontSize + 8) * UITextComponent::kDetail)); }

void ShapeOnly(benchmark::State& state) {
    std::ifstream in(engine::Font::kDefaultFontPath, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    hb_blob_t* blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    const int px = GeneratorPixels();
    hb_font_set_scale(font, px * 64, px * 64);
    hb_buffer_t* buffer = hb_buffer_create();
    const std::string text = PageText();
    for (auto _ : state) {
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        benchmark::DoNotOptimize(hb_buffer_get_length(buffer));
    }
    state.counters["glyphs"] = static_cast<double>(hb_buffer_get_length(buffer));
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}

// A player with one page holding the text box, shown.
struct Page {
    engine::Entity* playerEntity = nullptr;
    ViziVuzuza::Player* player = nullptr;
    UITextComponent* box = nullptr;
    ViziVuzuza::Node* node = nullptr;

    Page() {
        engine::Log::SetMinimumLevel(engine::Log::Level::Error);
        engine::Engine::Instance().Reset();
        playerEntity = engine::Entity::Create("Player");
        playerEntity->AddBehaviour<ViziVuzuza::RenderOrderManager>();
        playerEntity->AddBehaviour<ViziVuzuza::MaterialPool>();
        player = playerEntity->AddBehaviour<ViziVuzuza::Player>();
        player->Initialize();
        auto table = [] { return std::make_shared<Hashtable>(); };
        auto vec2 = [](float x, float y) { return Value(DataVector2{x, y}); };
        TablePtr boxRecord = table();
        boxRecord->Set("content", PageText());
        boxRecord->Set("font_size", kFontSize);
        boxRecord->Set("size", vec2(1200, 600));
        boxRecord->Set("has_background", true);
        boxRecord->Set("rounded_corners", true);
        TablePtr boxComponents = table();
        boxComponents->Set("ui_text", Value(boxRecord));
        TablePtr boxNode = table();
        boxNode->Set("id", 1);
        boxNode->Set("components", Value(boxComponents));
        TablePtr cameraComponents = table();
        cameraComponents->Set("camera", Value(table()));
        TablePtr cameraNode = table();
        cameraNode->Set("id", 2);
        cameraNode->Set("position", Value(DataVector3{0, 0, -10}));
        cameraNode->Set("components", Value(cameraComponents));
        TablePtr scene = table();
        scene->Set("id", 100);
        scene->Set("type", "scene2d");
        scene->Set("nodes", Value(std::make_shared<ArrayList>(std::initializer_list<Value>{Value(cameraNode), Value(boxNode)})));
        TablePtr book = table();
        book->Set("uuid", "bench");
        book->Set("scenes", Value(std::make_shared<ArrayList>(std::initializer_list<Value>{Value(scene)})));
        player->OpenRecord(book);
        ViziVuzuza::Scene* page = player->project->scenes[0];
        page->PreparePlaying();
        page->entity()->SetActive(true);
        page->AwakeActions();
        page->StartPlaying();
        player->SetCurrentScene(page);
        node = player->project->references.GetNode(1);
        box = dynamic_cast<UITextComponent*>(node->meshComponent);
        engine::Engine::Instance().Step(1.0f / 60.0f);
    }
    ~Page() {
        engine::Engine::Instance().Reset();
        engine::Log::SetMinimumLevel(engine::Log::Level::Info);
    }
};

void TextBoxLayout(benchmark::State& state) {
    Page page;
    for (auto _ : state) {
        page.box->font->ClearShapeCache();
        page.box->cachedTextGenerator().Invalidate();
        page.box->CreateMesh(nullptr);
        benchmark::DoNotOptimize(page.box->GetMesh()->vertexCount());
    }
    state.counters["glyph_quads"] = (page.box->GetMesh()->vertexCount() - UITextComponent::kBackgroundVertices) / 4.0;
}

void OutlinedTextMesh(benchmark::State& state) {
    engine::Engine::Instance().Reset();
    std::shared_ptr<engine::Font> font = engine::Font::Default();
    engine::Entity* root = engine::Entity::Create("tap-text");
    std::vector<engine::TextMesh*> meshes;
    for (int k = 0; k < 9; ++k) {
        engine::Entity* e = k == 0 ? root : engine::Entity::Create("Outline", root);
        auto* mesh = e->AddBehaviour<engine::TextMesh>();
        mesh->SetFont(font);
        mesh->SetCharacterSize(0.125f);
        mesh->SetFontSize(GeneratorPixels());
        mesh->SetAnchor(engine::TextAnchor::MiddleCenter);
        mesh->SetAlignment(engine::TextMesh::Alignment::Center);
        meshes.push_back(mesh);
    }
    const std::string text = PageText();
    bool flip = false;
    for (auto _ : state) {
        font->ClearShapeCache();
        // A new text each round, as each tap's text is made anew.
        flip = !flip;
        for (engine::TextMesh* mesh : meshes) {
            mesh->SetText(flip ? text : text + ".");
            benchmark::DoNotOptimize(mesh->mesh()->vertexCount());
        }
    }
    engine::Engine::Instance().Reset();
}

void PlainFrame(benchmark::State& state) {
    Page page;
    for (auto _ : state) engine::Engine::Instance().Step(1.0f / 60.0f);
}

void FadeFrame(benchmark::State& state) {
    Page page;
    const int before = page.box->generationCount();
    int i = 0;
    for (auto _ : state) {
        page.node->SetOpacity(0.25f + 0.5f * static_cast<float>(i++ % 2));
        engine::Engine::Instance().Step(1.0f / 60.0f);
    }
    state.counters["relayouts"] = page.box->generationCount() - before;
}

}  // namespace

BENCHMARK(ShapeOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextBoxLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(OutlinedTextMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(FadeFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("text box layout and mesh / HarfBuzz shaping", "TextBoxLayout", "ShapeOnly", "goal at most 2x");
        reporter.Ratio("outlined text mesh (9 copies) / HarfBuzz shaping", "OutlinedTextMesh", "ShapeOnly",
                       "the tap's text and its eight outline copies");
        reporter.Ratio("fade frame / plain frame", "FadeFrame", "PlainFrame", "goal at most 1.2x, no relayout");
    });
}
