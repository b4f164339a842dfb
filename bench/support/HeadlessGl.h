#pragma once

#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/render/gl/GlContext.h"

// The one headless GL context of a benchmark program, 1280 x 720 on the offscreen driver, made
// on first use and kept for the program's life (a context costs tens of milliseconds).
inline engine::GlContext* BenchGlContext() {
    static std::unique_ptr<engine::GlContext> context = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::GlContextOptions options;
        options.width = 1280;
        options.height = 720;
        options.headless = true;
        return engine::GlContext::Create(options);
    }();
    return context.get();
}

// The same, or none with the benchmark marked skipped.
inline engine::GlContext* BenchGlContext(benchmark::State& state) {
    engine::GlContext* context = BenchGlContext();
    if (!context) state.SkipWithError("no GL ES 3.0 context");
    return context;
}
