// What a frame costs the render layer, each next to a plainer way of doing the same work:
//   Submit*:  CPU cost of collecting, sorting and handing 2,000 quad renderers with shared materials
//             to a backend that draws nothing, against a plain array of the same draws sorted with
//             std::sort (no entities, no sources, no culling).
//   Decode*:  a cut-out picture decoded with and without giving its clear edge pixels the
//             figure's colour.
//   Frame*:   whole frames at 1280 x 720 on the headless GL context with 500 textured, blended
//             quads, against a minimal raw GL loop drawing the same quads with the same shader
//             (one uniform upload and one draw call per quad). Both end each frame with a flush
//             and never wait for the driver, as a headless run does, so the time per frame is
//             what a long run pays, rasterising included.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/HeadlessGl.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/image/ImageCodec.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlRenderTarget.h"
#include "player/render/BookShaders.h"

// Mesa keeps allocations until exit; leak reports would only be noise here.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// The book's picture shaders are the engine's working example of keywords and clip rects here.
const bool bookShadersRegistered = (ViziVuzuza::BookShaders::Register(), true);

using namespace engine;

std::unique_ptr<Mesh> UnitQuad() {
    auto mesh = std::make_unique<Mesh>();
    const Vector3 v[] = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    const Vector2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const int32_t tris[] = {0, 1, 2, 2, 3, 0};
    mesh->SetVertices(v);
    mesh->SetUVs(0, uv);
    mesh->SetColor({255, 255, 255, 200});
    mesh->SetTriangles(std::span<const int32_t>(tris));
    return mesh;
}

std::unique_ptr<Texture2D> Picture() {
    auto t = std::make_unique<Texture2D>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            t->SetPixel(x, y, Color(x / 63.0f, y / 63.0f, ((x / 8 + y / 8) % 2) ? 1.0f : 0.3f, 0.9f));
    t->Apply();
    return t;
}

struct QuadPose {
    Vector3 position;
    float size;
    int order;
};

// The same scattered quads for every benchmark: over a 16:9 view ten units high.
std::vector<QuadPose> Poses(int count) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-8.5f, 8.5f), y(-4.8f, 4.8f), z(-3, 3), s(0.4f, 2.0f);
    std::vector<QuadPose> poses;
    for (int i = 0; i < count; ++i) poses.push_back({{x(rng), y(rng), z(rng)}, s(rng), i % 7});
    return poses;
}

// A scene of quad renderers sharing `materialCount` materials, seen by one orthographic camera.
struct QuadScene {
    std::unique_ptr<Mesh> mesh = UnitQuad();
    std::unique_ptr<Texture2D> texture = Picture();
    std::vector<std::unique_ptr<Material>> materials;

    QuadScene(int quads, int materialCount) {
        Engine::Instance().Reset();
        for (int i = 0; i < materialCount; ++i) {
            materials.push_back(std::make_unique<Material>("ViziVuzuza/Default"));
            materials.back()->SetMainTexture(texture.get());
            materials.back()->SetColor(Color(1, 1 - 0.1f * i, 1, 1));
        }
        Entity* cam = Entity::Create("camera");
        cam->transform().SetLocalPosition({0, 0, -10});
        auto* c = cam->AddBehaviour<Camera>();
        c->orthographic = true;
        c->orthographicSize = 5;
        int i = 0;
        for (const QuadPose& p : Poses(quads)) {
            Entity* e = Entity::Create("quad");
            e->transform().SetLocalPosition(p.position);
            e->transform().SetLocalScale({p.size, p.size, 1});
            e->AddBehaviour<MeshFilter>(mesh.get());
            auto* r = e->AddBehaviour<MeshRenderer>();
            r->SetSharedMaterial(materials[static_cast<size_t>(i++ % materialCount)].get());
            r->SetSortingOrder(p.order);
        }
    }
    ~QuadScene() { Engine::Instance().Reset(); }
};

void SubmitThroughRenderSystem(benchmark::State& state) {
    RenderSystem::Instance().SetBackend(std::make_unique<NullBackend>());
    RenderSystem::Instance().SetFrameSize(1280, 720);
    QuadScene scene(2000, 4);
    for (auto _ : state) {
        RenderSystem::Instance().Render();
        benchmark::DoNotOptimize(RenderSystem::Instance().lastDrawCount());
    }
    state.counters["draws"] = RenderSystem::Instance().lastDrawCount();
    RenderSystem::Instance().SetBackend(nullptr);
}
BENCHMARK(SubmitThroughRenderSystem)->Name("Submit/2000QuadRenderers/RenderSystem")->Unit(benchmark::kMicrosecond);

// The floor: the same 2,000 draws already in an array, keyed and sorted the same way.
void SubmitPlainSortedArray(benchmark::State& state) {
    auto mesh = UnitQuad();
    std::vector<std::unique_ptr<Material>> materials;
    for (int i = 0; i < 4; ++i) materials.push_back(std::make_unique<Material>("ViziVuzuza/Default"));
    std::vector<DrawCommand> commands;
    for (const QuadPose& p : Poses(2000)) {
        DrawCommand c;
        c.mesh = mesh.get();
        c.material = materials[commands.size() % 4].get();
        c.localToWorld = Matrix4x4::TRS(p.position, Quaternion::identity(), {p.size, p.size, 1});
        c.sortingOrder = p.order;
        c.renderQueue = 3000;
        commands.push_back(c);
    }
    std::vector<const DrawCommand*> order;
    NullBackend backend;
    CameraView view;
    for (auto _ : state) {
        order.clear();
        for (DrawCommand& c : commands) {
            c.distance = c.localToWorld.GetPosition().z;
            order.push_back(&c);
        }
        std::sort(order.begin(), order.end(), [](const DrawCommand* a, const DrawCommand* b) {
            if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
            return a->distance > b->distance;
        });
        backend.BeginFrame(1280, 720);
        backend.Draw(view, order);
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(SubmitPlainSortedArray)->Name("Submit/2000QuadRenderers/PlainSortedArray")->Unit(benchmark::kMicrosecond);


void FrameThroughGlBackend(benchmark::State& state) {
    GlContext* context = BenchGlContext(state);
    if (!context) return;
    RenderSystem::Instance().SetBackend(std::make_unique<GlBackend>(context, false));
    RenderSystem::Instance().SetFrameSize(1280, 720);
    {
        QuadScene scene(500, 1);
        // The frame as a headless run draws it: the backend hands the work over at the end of
        // the frame itself, and nothing waits for the driver in between.
        for (auto _ : state) RenderSystem::Instance().Render();
        gl.Finish();
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    RenderSystem::Instance().SetBackend(nullptr);
}
BENCHMARK(FrameThroughGlBackend)->Name("Frame/500TexturedQuads/GlBackend")->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame by hand: one program, one quad buffer, a uniform and a draw per quad.
void FrameRawGlLoop(benchmark::State& state) {
    GlContext* context = BenchGlContext(state);
    if (!context) return;
    Shader* shader = Shader::Find("ViziVuzuza/Default");
    GlProgram program;
    std::string log;
    if (!program.Build(*shader, 0, log)) {
        state.SkipWithError(log.c_str());
        return;
    }
    auto picture = Picture();
    GlRenderTarget frame;
    frame.Ensure(1280, 720, true);
    GLuint texture = 0, vao = 0, vbo = 0, ibo = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture->image().pixels().data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    struct Vertex {
        float x, y, z, u, v;
        uint8_t color[4];
    };
    const Vertex quad[4] = {{-0.5f, -0.5f, 0, 0, 0, {255, 255, 255, 200}},
                            {-0.5f, 0.5f, 0, 0, 1, {255, 255, 255, 200}},
                            {0.5f, 0.5f, 0, 1, 1, {255, 255, 255, 200}},
                            {0.5f, -0.5f, 0, 1, 0, {255, 255, 255, 200}}};
    const uint32_t indices[6] = {0, 1, 2, 2, 3, 0};
    gl.GenVertexArrays(1, &vao);
    gl.BindVertexArray(vao);
    gl.GenBuffers(1, &vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    gl.GenBuffers(1, &ibo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
    gl.EnableVertexAttribArray(5);
    gl.VertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(20));

    std::vector<QuadPose> poses = Poses(500);
    std::stable_sort(poses.begin(), poses.end(), [](const QuadPose& a, const QuadPose& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.position.z > b.position.z;
    });
    const float aspect = 1280.0f / 720.0f;
    const Matrix4x4 viewProjection = Matrix4x4::Ortho(-5 * aspect, 5 * aspect, -5, 5, 0.3f, 1000) *
                                     Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Translate({0, 0, 10});
    auto location = [&](const char* name) { return gl.GetUniformLocation(program.id(), name); };
    const GLint vp = location("pb_MatrixVP"), model = location("pb_ObjectToWorld"), color = location("_Color"),
                st = location("_MainTex_ST");
    for (auto _ : state) {
        frame.Bind();
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.UseProgram(program.id());
        gl.Disable(GL_DEPTH_TEST);
        gl.Enable(GL_BLEND);
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        gl.BindVertexArray(vao);
        gl.UniformMatrix4fv(vp, 1, GL_FALSE, viewProjection.m);
        const float white[4] = {1, 1, 1, 1}, identity[4] = {1, 1, 0, 0};
        gl.Uniform4fv(color, 1, white);
        gl.Uniform4fv(st, 1, identity);
        for (const QuadPose& p : poses) {
            const Matrix4x4 m = Matrix4x4::TRS(p.position, Quaternion::identity(), {p.size, p.size, 1});
            gl.UniformMatrix4fv(model, 1, GL_FALSE, m.m);
            gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        }
        gl.Flush();
    }
    gl.Finish();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    gl.BindVertexArray(0);
    gl.DeleteVertexArrays(1, &vao);
    gl.DeleteBuffers(1, &vbo);
    gl.DeleteBuffers(1, &ibo);
    gl.DeleteTextures(1, &texture);
}
BENCHMARK(FrameRawGlLoop)->Name("Frame/500TexturedQuads/RawGlLoop")->Unit(benchmark::kMillisecond)->UseRealTime();

// A book's cut-out as it arrives: a 1024 x 1024 PNG, a round opaque figure in a clear field, decoded
// into a texture with its clear edge pixels taking the figure's colour, against the same decode
// without that pass (what the bleed adds to opening a page).
std::vector<uint8_t> CutOutPng() {
    Image image(1024, 1024, TextureFormat::RGBA32);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            const int dx = x - 512, dy = y - 512;
            if (dx * dx + dy * dy < 400 * 400)
                image.SetPixel(x, y, {static_cast<uint8_t>(x / 4), 140, static_cast<uint8_t>(y / 4), 255});
        }
    return ImageCodec::EncodePng(image);
}

void DecodeCutOut(benchmark::State& state, bool bleed) {
    const std::vector<uint8_t> png = CutOutPng();
    ImageDecodeOptions options;
    options.bleedIntoTransparent = bleed;
    for (auto _ : state) {
        std::unique_ptr<Texture2D> texture = Texture2D::Decode(png, options);
        benchmark::DoNotOptimize(texture.get());
    }
}
BENCHMARK_CAPTURE(DecodeCutOut, bleed, true)->Name("Decode/CutOut1024Png/WithBleed")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeCutOut, plain, false)->Name("Decode/CutOut1024Png/Plain")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
