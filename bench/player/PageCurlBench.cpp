// The page curl's mesh update, which runs every frame of a curl, against plain loops that write
// the same 2,888 vertices: how much the curl maths and the mesh copy cost over writing the data.
// Also counts heap allocations per update: a curl frame should make none.
//
// Frame*: whole frames at 1280 x 720 on the headless GL context (the software rasteriser in CI):
// a page (a full-screen picture) alone, and the same page with a forward curl in progress over
// it (the captured old page, its shadow, the mesh rebuilt every frame). Both end with a flush and
// never wait for the driver, as a headless run does. Frame/TwoLayers is the least a curl can draw:
// the same page with the captured old page laid flat over the whole of it on the curl's camera,
// with the curl's material (a curl shows the old page over the live new one; as the page folds,
// its area on screen stays about the same).
//
// Frame/Book3DMidTurn: a frame of the 3D book at 1280 x 720 with a page turning (the room, the
// cover, the page block and the turning page rebuilt and drawn, sparkles following the page),
// against the plain 2D page frame. The goal is 30 frames a second or better on the software
// rasteriser.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "bench/support/HeadlessGl.h"
#include "bench/support/RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/GlContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/RawImage.h"
#include "engine/render/Mesh.h"
#include "engine/text/UIVertex.h"
#include "engine/ui/ICanvasElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"
#include "player/effects/PageFlip.h"
#include "player/effects/ScreenFlip.h"
#include "player/flipbook/Book.h"
#include "player/flipbook/BookTemplate.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "testing/support/AllocationCounter.h"

namespace {

using ViziVuzuza::PageFlip;

struct Page {
    Page() {
        engine::Engine::Instance().Reset();
        entity = engine::Entity::Create<engine::RectTransform>("Page");
        entity->transformAs<engine::RectTransform>()->SetSizeDelta({1280, 720});
        flip = entity->AddBehaviour<PageFlip>();
        flip->Rebuild(engine::CanvasUpdate::PreRender);
    }
    ~Page() { engine::Engine::Instance().Reset(); }
    engine::Entity* entity = nullptr;
    PageFlip* flip = nullptr;
};

// The curl's curve through its range, as a forward curl steps it.
float NextTime(int& step) {
    step = (step + 1) % 64;
    return 0.1f + 0.71f * static_cast<float>(step) / 63.0f;
}

// One frame of a curl: a new time, then the mesh rebuild the canvas runs (curl maths, 2,888
// vertices into the vertex helper, the helper into the mesh).
void PageFlipMeshUpdate(benchmark::State& state) {
    Page page;
    int step = 0;
    long long allocs = 0, updates = 0;
    for (auto _ : state) {
        page.flip->SetTime(NextTime(step));
        const long long before = pbtest::AllocationCount();
        page.flip->Rebuild(engine::CanvasUpdate::PreRender);
        allocs += pbtest::AllocationCount() - before;
        ++updates;
        benchmark::DoNotOptimize(page.flip->renderMesh()->vertices().data());
    }
    state.counters["allocs_per_update"] = updates ? static_cast<double>(allocs) / static_cast<double>(updates) : 0;
    state.counters["vertices"] = page.flip->renderMesh()->vertexCount();
}

// The curl maths alone: the 400 grid points and their normals.
void PageFlipCurlMaths(benchmark::State& state) {
    PageFlip::Grid vertices{}, normals{};
    int step = 0;
    for (auto _ : state) {
        const PageFlip::Shadow shadow = PageFlip::Curl(NextTime(step), 1280, 720, {0.5f, 0.5f}, vertices, normals);
        benchmark::DoNotOptimize(shadow);
        benchmark::DoNotOptimize(vertices.data());
    }
}

// The parts of an update: 722 quads into the vertex helper, then the helper into a mesh.
void VertexHelperQuads(benchmark::State& state) {
    engine::VertexHelper vh;
    engine::UIVertex quad[4];
    for (auto _ : state) {
        vh.Clear();
        for (int i = 0; i < PageFlip::VERTEX_COUNT / 4; ++i) vh.AddUIVertexQuad(quad);
        benchmark::DoNotOptimize(vh.vertices().data());
    }
}
void VertexHelperFillMesh(benchmark::State& state) {
    engine::VertexHelper vh;
    engine::UIVertex quad[4];
    for (int i = 0; i < PageFlip::VERTEX_COUNT / 4; ++i) vh.AddUIVertexQuad(quad);
    engine::Mesh mesh;
    for (auto _ : state) {
        vh.FillMesh(mesh);
        benchmark::DoNotOptimize(mesh.vertices().data());
    }
}

// The same 2,888 vertices written by a plain loop into a kept array: flat positions, the two face
// colours and texture coordinates, no maths beyond the grid.
void PlainVertexLoop(benchmark::State& state) {
    std::vector<engine::UIVertex> out(PageFlip::VERTEX_COUNT);
    float shift = 0;
    for (auto _ : state) {
        shift += 1;
        size_t i = 0;
        for (int r = 0; r < 19; ++r) {
            for (int c = 0; c < 19; ++c) {
                for (int k = 0; k < 8; ++k, ++i) {
                    engine::UIVertex& v = out[i];
                    v.position = engine::Vector3(static_cast<float>(c) * 67 + shift, static_cast<float>(r) * 38, 0);
                    v.normal = engine::Vector3(0, 0, k < 4 ? -1.0f : 1.0f);
                    v.color = k < 4 ? engine::Color32(255, 255, 0, 255) : engine::Color32(255, 255, 204, 51);
                    v.uv0 = engine::Vector4(static_cast<float>(c) / 19, static_cast<float>(r) / 19, 0, 0);
                    v.uv1 = engine::Vector4(v.position.x, v.position.y, 0, 0);
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// The same vertex bytes copied with memcpy: the floor of any update.
void MemcpyVertices(benchmark::State& state) {
    std::vector<engine::UIVertex> from(PageFlip::VERTEX_COUNT), to(PageFlip::VERTEX_COUNT);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(engine::UIVertex));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}


// A page on screen: its camera and a full-screen picture on a canvas.
struct PageFrame {
    PageFrame() {
        engine::Engine::Instance().Reset();
        engine::Screen::SetSize(1280, 720);
        engine::RenderSystem::Instance().SetBackend(std::make_unique<engine::GlBackend>(BenchGlContext(), false));
        engine::RenderSystem::Instance().SetFrameSize(1280, 720);
        auto* camera = engine::Entity::Create("PageCamera")->AddBehaviour<engine::Camera>();
        camera->cullingMask = ~(1u << ViziVuzuza::ScreenFlip::OverlayLayer);
        picture = std::make_unique<engine::Texture2D>(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                picture->SetPixel(x, y, engine::Color(static_cast<float>(x) / 255, static_cast<float>(y) / 255, 0.5f, 1));
        picture->Apply();
        engine::Entity* canvas = engine::Entity::Create<engine::RectTransform>("Page");
        canvas->AddBehaviour<engine::Canvas>();
        engine::Entity* image = engine::Entity::Create<engine::RectTransform>("Picture", canvas);
        auto* rt = image->transformAs<engine::RectTransform>();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
        image->AddBehaviour<engine::RawImage>()->SetTexture(picture.get());
    }
    ~PageFrame() {
        engine::Engine::Instance().Reset();
        engine::RenderSystem::Instance().SetBackend(nullptr);
        engine::Screen::Reset();
    }
    static void Draw() {
        engine::CanvasUpdateRegistry::PerformUpdate();
        engine::RenderSystem::Instance().Render();
    }
    std::unique_ptr<engine::Texture2D> picture;
};

void FramePlainPage(benchmark::State& state) {
    if (!BenchGlContext(state)) return;
    PageFrame page;
    for (auto _ : state) PageFrame::Draw();
    engine::gl.Finish();
}

// The curl overlay over a drawn page: the page captured, the curl's camera and its forward group on.
ViziVuzuza::ScreenFlip* CapturedFlip() {
    ViziVuzuza::ScreenFlip* flip = ViziVuzuza::ScreenFlip::Create(nullptr, nullptr);
    PageFrame::Draw();
    flip->MakeCurrentScreenshot();
    flip->renderCamera->entity()->SetActive(true);
    flip->forward->entity()->parent()->SetActive(true);
    return flip;
}

void FramePageCurl(benchmark::State& state) {
    if (!BenchGlContext(state)) return;
    PageFrame page;
    ViziVuzuza::ScreenFlip* flip = CapturedFlip();
    flip->forward->SetTexture(flip->texture());
    int step = 0;
    for (auto _ : state) {
        flip->forward->SetTime(NextTime(step));
        PageFrame::Draw();
    }
    engine::gl.Finish();
}

// The old page flat over the new one: two full-screen layers, no curl.
void FrameTwoLayers(benchmark::State& state) {
    if (!BenchGlContext(state)) return;
    PageFrame page;
    ViziVuzuza::ScreenFlip* flip = CapturedFlip();
    engine::Entity* group = flip->forward->entity()->parent();
    flip->forward->entity()->SetActive(false);
    flip->forward->shadowTransform()->entity()->SetActive(false);
    engine::Entity* layer = engine::Entity::Create<engine::RectTransform>("OldPage", group);
    layer->layer = ViziVuzuza::ScreenFlip::OverlayLayer;
    auto* rt = layer->transformAs<engine::RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    auto* image = layer->AddBehaviour<engine::RawImage>();
    image->SetTexture(flip->texture());
    image->SetMaterial(flip->forward->material());
    for (auto _ : state) PageFrame::Draw();
    engine::gl.Finish();
}

// The open 3D book with a page turning forward, the turn stepped on every frame as the automatic
// turn does, its pages 512 x 512 pictures as a book's pages are.
void FrameBook3DMidTurn(benchmark::State& state) {
    if (!BenchGlContext(state)) return;
    PageFrame page;
    // The 2D page's own camera and picture stay out of this frame: only the book's camera draws.
    for (engine::Camera* camera : engine::Camera::allCameras()) camera->SetEnabled(false);
    if (engine::Entity* picture = engine::Entity::Find("Page")) picture->SetActive(false);
    FlipBook::Book* book = FlipBook::BookTemplate::Create(engine::Entity::Create("Host"), nullptr, nullptr);
    auto pagePicture = std::make_unique<engine::Texture2D>(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            pagePicture->SetPixel(x, y, engine::Color(static_cast<float>(x) / 511, 0.6f, static_cast<float>(y) / 511, 1));
    pagePicture->Apply();
    std::vector<std::unique_ptr<engine::Material>> pages;
    for (int i = 0; i < 4; ++i) {
        pages.push_back(std::make_unique<engine::Material>("FlipBook/PageText"));
        pages.back()->SetMainTexture(pagePicture.get());
    }
    book->SetLeftPage(pages[0].get());
    book->SetRightPage(pages[1].get());
    book->SetLeftFlippingPage(pages[2].get());
    book->SetRightFlippingPage(pages[3].get());
    book->cover->progress = 0.0f;
    book->cover->bookProgress = 0.5f;
    book->cover->activateFlippingPages = true;
    book->flipParticles->settings.emitting = true;
    book->flipParticles->Play();
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 64;
        book->cover->pagesProgress = 0.1f + 0.8f * static_cast<float>(step) / 63.0f;
        book->UploadMeshes();
        book->flipParticles->Step(1.0f / 60.0f);
        PageFrame::Draw();
    }
    engine::gl.Finish();
}

}  // namespace

BENCHMARK(PageFlipMeshUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(PageFlipCurlMaths)->Unit(benchmark::kMicrosecond);
BENCHMARK(VertexHelperQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(VertexHelperFillMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainVertexLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemcpyVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(FramePlainPage)->Name("Frame/PlainPage/1280x720")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FramePageCurl)->Name("Frame/PageCurl/1280x720")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FrameTwoLayers)->Name("Frame/TwoLayers/1280x720")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FrameBook3DMidTurn)->Name("Frame/Book3DMidTurn/1280x720")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("page curl mesh update / plain loop writing 2,888 vertices", "PageFlipMeshUpdate",
                       "PlainVertexLoop", "peer");
        reporter.Ratio("page curl mesh update / memcpy of 2,888 vertices", "PageFlipMeshUpdate", "MemcpyVertices",
                       "floor");
        reporter.Ratio("curl maths (400 points) / plain loop writing 2,888 vertices", "PageFlipCurlMaths",
                       "PlainVertexLoop", "share of the maths");
        reporter.Ratio("vertex helper into the mesh / plain loop writing 2,888 vertices", "VertexHelperFillMesh",
                       "PlainVertexLoop", "share of the mesh copy");
        reporter.Ratio("frame with a page curl / plain page frame, 1280 x 720", "Frame/PageCurl/1280x720/real_time",
                       "Frame/PlainPage/1280x720/real_time", "goal: at most 1.5");
        reporter.Ratio("old page flat over the new / plain page frame, 1280 x 720", "Frame/TwoLayers/1280x720/real_time",
                       "Frame/PlainPage/1280x720/real_time", "the least a curl draws");
        reporter.Ratio("3D book frame mid-turn / plain 2D page frame, 1280 x 720",
                       "Frame/Book3DMidTurn/1280x720/real_time", "Frame/PlainPage/1280x720/real_time",
                       "goal: the 3D frame within 33 ms (30 fps)");
    });
}
