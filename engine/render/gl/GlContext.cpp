/*
 * Opens an SDL window with an OpenGL ES 3.0 context and loads the GL functions into the shared
 * `gl` table. Create works in a fixed order: video subsystem, attributes, window, context, entry
 * points; a failure undoes the steps already taken and returns null. The file-wide `current`
 * pointer marks the live context and blocks a second one, and the destructor clears it along with
 * the table.
 */
#include "engine/render/gl/GlContext.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/render/gl/GlApi.h"

namespace engine {
namespace {

GlContext* current = nullptr;

void* GetProc(const char* name) { return SDL_GL_GetProcAddress(name); }

std::string Text(GLenum name) {
    const GLubyte* s = gl.GetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

GlContext* GlContext::Current() { return current; }

std::unique_ptr<GlContext> GlContext::Create(const GlContextOptions& options, std::string* error) {
    // The one way out on failure: logs the message, copies it to the caller if asked, and returns
    // null.
    auto fail = [&](std::string message) -> std::unique_ptr<GlContext> {
        Log::Error("GL context: " + message);
        if (error) *error = message;
        return nullptr;
    };
    if (current) return fail("a context exists already");
    // Headless means no display at all; respect an explicit driver choice (tests set one).
    if (options.headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("SDL video: ") + SDL_GetError());

    std::unique_ptr<GlContext> ctx(new GlContext());
    ctx->headless_ = options.headless;
    // Attributes must be set before the window is made, because SDL chooses its pixel format from
    // them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Depth and stencil live in the engine's own framebuffer; the window only receives blits.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.resizable && !options.headless) flags |= SDL_WINDOW_RESIZABLE;
    ctx->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!ctx->window_) {
        // The SDL error is copied before the cleanup, which could replace it.
        std::string message = std::string("window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(message);
    }
    ctx->context_ = SDL_GL_CreateContext(ctx->window_);
    if (!ctx->context_) {
        std::string message = std::string("GL ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(ctx->window_);
        // Cleared so that the destructor of ctx, which runs on return, neither destroys the window
        // nor quits the subsystem a second time.
        ctx->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(message);
    }
    const char* missing = nullptr;
    // Needs the context to be current, which SDL_GL_CreateContext has just seen to.
    if (!gl.Load(GetProc, &missing)) {
        // The destructor releases the window and the context.
        current = ctx.get();
        ctx.reset();
        return fail(std::string("missing entry point ") + (missing ? missing : "?"));
    }
    if (!options.headless) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    else SDL_GL_SetSwapInterval(0);
    ctx->renderer_ = Text(GL_RENDERER) + " / " + Text(GL_VERSION);
    current = ctx.get();
    Log::Info("GL context: " + ctx->renderer_);
    return ctx;
}

GlContext::~GlContext() {
    if (current == this) current = nullptr;
    // Empties the function table before the context goes, so that later code testing gl.loaded()
    // makes no calls into a dead context.
    gl = GlApi{};
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    // Balances the SDL_InitSubSystem in Create. With both pointers null, Create has already quit
    // it.
    if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void GlContext::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
