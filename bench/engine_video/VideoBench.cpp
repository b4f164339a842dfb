// What a user waits for at start-up: the splash video decoded to textures, in one run against peers
// decoding the same file (the app's splash, filmed at build time: 1280x720, 30 frames a second,
// 2.5 s):
//   SplashToTexture/VideoPlayer      our player: open, decode every frame, turn it into the RGBA
//                                    texture (CPU side, as the software rasteriser reads it)
//   SplashToGlTexture/VideoPlayer    the same, and each frame drawn through the GL backend
//                                    (texture upload and a full-screen quad on llvmpipe)
//   SplashDecode/FfmpegNull          peer: `ffmpeg -i splash.mp4 -an -f null -` as a subprocess
//                                    (its start-up included; it decodes and drops every frame)
//   SplashDecode/FfmpegNullOneThread the same with -threads 1 (our player decodes pictures up to
//                                    1280x720 on one thread)
//   SplashDecode/LibavLoop           peer: our decoder's libav loop alone, without the conversion
//                                    to a texture (what the conversion and upload add)
// Goal: SplashToTexture takes at most 1.5 times the ffmpeg command's time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/support/HeadlessGl.h"
#include "bench/support/RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/platform/Process.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"

// Mesa keeps allocations until exit; leak reports would only be noise here.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace engine;

const std::string kSplash = PB_SPLASH_VIDEO;

bool HaveSplash(benchmark::State& state) {
    if (std::filesystem::exists(kSplash)) return true;
    state.SkipWithError(("no splash video at " + kSplash + "; build the target splash_video").c_str());
    return false;
}

// Plays the whole file through the player, one video frame per step; the frames shown.
int64_t PlayThrough(VideoPlayer& player, const std::function<void()>& perFrame = {}) {
    player.SetUrl({});
    player.SetUrl(kSplash);
    player.Play();
    const double step = player.frameRate() > 0 ? 1.0 / player.frameRate() : 1.0 / 30;
    int64_t frames = 0;
    while (player.isPlaying()) {
        player.Advance(step);
        if (perFrame) perFrame();
        ++frames;
    }
    return frames;
}

void SplashToTexture(benchmark::State& state) {
    if (!HaveSplash(state)) return;
    Engine::Instance().Reset();
    auto* player = Entity::Create("splash")->AddBehaviour<VideoPlayer>();
    int64_t frames = 0;
    for (auto _ : state) frames = PlayThrough(*player);
    if (!player->lastError().empty()) state.SkipWithError(player->lastError().c_str());
    state.counters["frames"] = static_cast<double>(frames);
    Engine::Instance().Reset();
}
BENCHMARK(SplashToTexture)->Name("SplashToTexture/VideoPlayer")->Unit(benchmark::kMillisecond)->UseRealTime();

void SplashToGlTexture(benchmark::State& state) {
    if (!HaveSplash(state)) return;
    GlContext* context = BenchGlContext(state);
    if (!context) return;
    Engine::Instance().Reset();
    RenderSystem::Instance().SetBackend(std::make_unique<GlBackend>(context, false));
    RenderSystem::Instance().SetFrameSize(1280, 720);
    auto* player = Entity::Create("splash")->AddBehaviour<VideoPlayer>();
    player->SetUrl(kSplash);
    if (!player->Prepare()) return state.SkipWithError(player->lastError().c_str());
    // A quad filling the 16:9 view, showing the video's texture.
    auto mesh = std::make_unique<Mesh>();
    const Vector3 v[] = {{-8.8889f, -5, 0}, {-8.8889f, 5, 0}, {8.8889f, 5, 0}, {8.8889f, -5, 0}};
    const Vector2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const int32_t tris[] = {0, 1, 2, 2, 3, 0};
    mesh->SetVertices(v);
    mesh->SetUVs(0, uv);
    mesh->SetTriangles(std::span<const int32_t>(tris));
    auto material = std::make_unique<Material>("Engine/Unlit");
    material->SetMainTexture(player->texture());
    Entity* cam = Entity::Create("camera");
    cam->transform().SetLocalPosition({0, 0, -10});
    auto* camera = cam->AddBehaviour<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    Entity* screen = Entity::Create("screen");
    screen->AddBehaviour<MeshFilter>(mesh.get());
    screen->AddBehaviour<MeshRenderer>()->SetSharedMaterial(material.get());
    int64_t frames = 0;
    for (auto _ : state) frames = PlayThrough(*player, [] { RenderSystem::Instance().Render(); });
    state.counters["frames"] = static_cast<double>(frames);
    Engine::Instance().Reset();
    RenderSystem::Instance().SetBackend(nullptr);
}
BENCHMARK(SplashToGlTexture)->Name("SplashToGlTexture/VideoPlayer")->Unit(benchmark::kMillisecond)->UseRealTime();

// threads: ffmpeg's decoder threads ("0" lets it choose, as it does by default).
void SplashFfmpegNull(benchmark::State& state, const char* threads) {
    if (!HaveSplash(state)) return;
    for (auto _ : state) {
        if (Process::Run({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-threads", threads, "-i", kSplash,
                          "-an", "-f", "null", "-"}) != 0)
            return state.SkipWithError("ffmpeg failed (is the package ffmpeg installed?)");
    }
}
BENCHMARK_CAPTURE(SplashFfmpegNull, auto, "0")->Name("SplashDecode/FfmpegNull")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SplashFfmpegNull, one, "1")
    ->Name("SplashDecode/FfmpegNullOneThread")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void SplashLibavLoop(benchmark::State& state) {
    if (!HaveSplash(state)) return;
    int64_t frames = 0;
    for (auto _ : state) {
        std::string error;
        auto decoder = VideoDecoder::Open(kSplash, &error);
        if (!decoder) return state.SkipWithError(error.c_str());
        frames = 0;
        while (decoder->Decode() == VideoDecoder::Result::Frame) {
            decoder->Present();
            ++frames;
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(SplashLibavLoop)->Name("SplashDecode/LibavLoop")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        r.Ratio("splash to textures / ffmpeg -f null", "SplashToTexture/VideoPlayer/real_time",
                "SplashDecode/FfmpegNull/real_time", "goal: at most 1.5");
        r.Ratio("splash to textures / ffmpeg -threads 1 -f null", "SplashToTexture/VideoPlayer/real_time",
                "SplashDecode/FfmpegNullOneThread/real_time", "one decoder thread, as our player uses at 720p");
        r.Ratio("splash to GL textures / ffmpeg -f null", "SplashToGlTexture/VideoPlayer/real_time",
                "SplashDecode/FfmpegNull/real_time", "drawn each frame on the software rasteriser");
        r.Ratio("splash to textures / libav decode loop alone", "SplashToTexture/VideoPlayer/real_time",
                "SplashDecode/LibavLoop/real_time", "what the RGBA conversion adds");
    });
}
