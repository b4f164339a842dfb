#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct GlContextOptions {
    int width = 1280;  // window size in screen pixels
    int height = 720;
    std::string title = "picture-book";
    // No window on screen: SDL's offscreen driver (an EGL pbuffer) unless SDL_VIDEODRIVER says
    // otherwise. The logical frame never depends on this; only presenting does.
    bool headless = false;
    bool resizable = true;
    bool vsync = true;
};

// An SDL2 window with an OpenGL ES 3.0 context, current on the calling thread, with the GL entry
// points loaded into `engine::gl`. One at a time per process.
class GlContext {
public:
    static std::unique_ptr<GlContext> Create(const GlContextOptions& options, std::string* error = nullptr);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    bool headless() const { return headless_; }
    // Size of the window's default framebuffer in pixels (an offscreen surface keeps its size).
    void DrawableSize(int& width, int& height) const;
    void Present();
    const std::string& renderer() const { return renderer_; }  // GL_RENDERER + GL_VERSION

    static GlContext* Current();

private:
    GlContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool headless_ = false;
    std::string renderer_;
};

}  // namespace engine
