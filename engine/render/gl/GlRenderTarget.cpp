/*
 * Owns an offscreen framebuffer with a colour texture and an optional depth-stencil buffer, and
 * copies its picture to another framebuffer or into an Image. Ensure has to succeed before Bind is
 * useful; it rebuilds the GL objects when size or depth choice changes, while BlitTo and
 * ReadPixels work on whatever was last built. A nonzero fbo_ marks a usable target, and width_ and
 * height_ describe its attachments.
 */
#include "engine/render/gl/GlRenderTarget.h"

#include <algorithm>

namespace engine {

GlRenderTarget::~GlRenderTarget() { Release(); }

void GlRenderTarget::Release() {
    // The context may already be gone at exit; its objects went with it.
    if (!gl.loaded()) {
        fbo_ = color_ = depth_ = 0;
        return;
    }
    if (fbo_) gl.DeleteFramebuffers(1, &fbo_);
    if (color_) gl.DeleteTextures(1, &color_);
    if (depth_) gl.DeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

// Sizes below 1 are raised to 1. A rebuild discards the picture and the old colour texture, so
// callers should fetch colorTexture() again afterwards. On failure the target is left released.
bool GlRenderTarget::Ensure(int width, int height, bool depth) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // depth_ is nonzero exactly when a depth buffer was built, so it doubles as the record of the
    // last depth choice.
    if (fbo_ && width == width_ && height == height_ && depth == (depth_ != 0)) return true;
    Release();
    // The caller's framebuffer and texture bindings are saved here and put back before the result
    // is acted on, so Ensure can run in the middle of drawing.
    GLint previousFbo = 0, previousTexture = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);

    gl.GenTextures(1, &color_);
    gl.BindTexture(GL_TEXTURE_2D, color_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    gl.GenFramebuffers(1, &fbo_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (depth) {
        gl.GenRenderbuffers(1, &depth_);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth_);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
        gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    if (!complete) {
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void GlRenderTarget::Bind() const {
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl.Viewport(0, 0, width_, height_);
}

void GlRenderTarget::BlitTo(GLuint target, int targetWidth, int targetHeight) const {
    if (!fbo_ || targetWidth <= 0 || targetHeight <= 0) return;
    // Fit the logical frame inside the target, centred.
    const double scale = std::min(static_cast<double>(targetWidth) / width_,
                                  static_cast<double>(targetHeight) / height_);
    // Rounds to the nearest pixel and keeps at least one. An 800x600 frame in a 1920x1080 target
    // has scale 1.8, giving 1440x1080 with x = 240 and y = 0.
    const int w = std::max(1, static_cast<int>(width_ * scale + 0.5));
    const int h = std::max(1, static_cast<int>(height_ * scale + 0.5));
    const int x = (targetWidth - w) / 2, y = (targetHeight - h) / 2;
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // The scissor test would clip both the clear and the blit.
    gl.Disable(GL_SCISSOR_TEST);
    // Bars exist only when the picture misses part of the target. The colour mask is reset first
    // because it also limits what a clear writes.
    if (w != targetWidth || h != targetHeight) {
        gl.Viewport(0, 0, targetWidth, targetHeight);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // At equal size the pixels are copied exactly; filtering is used only when the picture is
    // scaled.
    const bool same = w == width_ && h == height_;
    gl.BlitFramebuffer(0, 0, width_, height_, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                       same ? GL_NEAREST : GL_LINEAR);
    // Both bindings end on framebuffer 0, not on what was bound before, so further offscreen
    // drawing needs a new Bind.
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

Image GlRenderTarget::ReadPixels(int x, int y, int width, int height, TextureFormat format) const {
    // Clip the rectangle to the target; what lies outside reads as zero.
    Image rgba(width, height, TextureFormat::RGBA32);
    if (!fbo_ || width <= 0 || height <= 0) return format == TextureFormat::RGBA32 ? rgba : rgba.ConvertTo(format);
    // With x = -2 and width 10 on a target 100 wide, x0 is 0 and x1 is 8, so eight columns are
    // read and land from column 2 of the result.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, width_), y1 = std::min(y + height, height_);
    if (x1 > x0 && y1 > y0) {
        GLint previous = 0;
        gl.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        // A rectangle wholly inside the target is read straight into the result; a clipped one
        // goes through a smaller image and is copied row by row.
        if (x0 == x && y0 == y && x1 - x0 == width && y1 - y0 == height) {
            gl.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.pixels().data());
        } else {
            Image part(x1 - x0, y1 - y0, TextureFormat::RGBA32);
            gl.ReadPixels(x0, y0, part.width(), part.height(), GL_RGBA, GL_UNSIGNED_BYTE, part.pixels().data());
            // The offsets x0 - x and y0 - y skip the part cut off at the left and bottom; 4 is the
            // bytes per RGBA pixel.
            for (int row = 0; row < part.height(); ++row)
                std::copy(part.Row(row), part.Row(row) + part.rowBytes(), rgba.Row(y0 - y + row) + (x0 - x) * 4);
        }
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    return format == TextureFormat::RGBA32 ? rgba : rgba.ConvertTo(format);
}

}  // namespace engine
