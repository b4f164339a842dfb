#pragma once

#include "engine/image/Image.h"
#include "engine/render/gl/GlApi.h"

namespace engine {

// A framebuffer object with an RGBA8 colour texture (so it can also be sampled) and an optional
// 24-bit depth + 8-bit stencil buffer. The engine draws every frame into one of these of the
// logical size and blits it to the window, and render textures are made of them too.
class GlRenderTarget {
public:
    GlRenderTarget() = default;
    ~GlRenderTarget();
    GlRenderTarget(const GlRenderTarget&) = delete;
    GlRenderTarget& operator=(const GlRenderTarget&) = delete;

    // Re-creates the attachments when the size or depth choice changed; false when the driver
    // refuses the combination.
    bool Ensure(int width, int height, bool depth);
    void Release();

    void Bind() const;
    bool valid() const { return fbo_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool hasDepth() const { return depth_ != 0; }
    GLuint colorTexture() const { return color_; }
    GLuint framebuffer() const { return fbo_; }

    // Stretches the picture over a framebuffer of the given size (0: the window), letterboxed so
    // the logical aspect is kept; the bars are cleared black.
    void BlitTo(GLuint target, int targetWidth, int targetHeight) const;

    // Pixels of a rectangle (bottom-left origin), rows bottom to top, as RGBA32 or RGB24.
    Image ReadPixels(int x, int y, int width, int height, TextureFormat format) const;
    Image ReadPixels(TextureFormat format) const { return ReadPixels(0, 0, width_, height_, format); }

private:
    GLuint fbo_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
