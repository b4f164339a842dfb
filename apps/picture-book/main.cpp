#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/picture-book/AppOptions.h"
#include "engine/core/Log.h"
#include "engine/image/ImageCodec.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlRenderTarget.h"

namespace {

std::string DefaultCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/picture-book";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/picture-book";
    return "/tmp/picture-book";
}

}  // namespace

int main(int argc, char** argv) {
    app::AppOptions options;
    std::string error;
    if (!app::AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "picture-book: %s\n%s", error.c_str(), app::AppOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(app::AppOptions::Usage(), stdout);
        return 0;
    }
    engine::GlContextOptions contextOptions;
    contextOptions.width = options.width;
    contextOptions.height = options.height;
    contextOptions.headless = options.headless;
    auto context = engine::GlContext::Create(contextOptions, &error);
    if (!context) {
        std::fprintf(stderr, "picture-book: %s\n", error.c_str());
        return 1;
    }
    engine::GlRenderTarget frame;
    if (!frame.Ensure(options.width, options.height, true)) {
        std::fprintf(stderr, "picture-book: the frame buffer could not be made\n");
        return 1;
    }
    const int frames = options.frames.value_or(options.headless ? 120 : 0);
    bool running = true;
    for (int n = 0; running && (frames == 0 || n < frames); ++n) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) running = false;
        frame.Bind();
        const float t = static_cast<float>(n % 120) / 120.0f;
        engine::gl.ClearColor(0.2f + 0.3f * t, 0.3f, 0.5f, 1.0f);
        engine::gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        int w = 0, h = 0;
        context->DrawableSize(w, h);
        frame.BlitTo(0, w, h);
        context->Present();
    }
    std::string shot = options.screenshot;
    if (shot.empty() && options.headless)
        shot = (options.cacheDir.empty() ? DefaultCacheDir() : options.cacheDir) + "/screenshot-run.png";
    if (!shot.empty()) {
        std::error_code ec;
        const auto parent = std::filesystem::path(shot).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (!engine::ImageCodec::WritePng(frame.ReadPixels(engine::TextureFormat::RGBA32), shot)) {
            std::fprintf(stderr, "picture-book: could not write %s\n", shot.c_str());
            return 1;
        }
        std::printf("screenshot: %s\n", std::filesystem::absolute(shot).c_str());
    }
    return 0;
}
