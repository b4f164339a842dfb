/*
 * Holds the size and sampling state that texture kinds share. Subclasses fill in the protected
 * size fields themselves, while the sampling fields are private so that changes go through setters
 * that count them.
 */
#pragma once

#include <string>

#include "engine/math/Vector2.h"
#include "engine/render/RenderResource.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };

class Texture2D;
class RenderTexture;

// What every texture has: a size and how it is sampled. Identity for caches is GetInstanceID().
class Texture : public RenderResource {
public:
    Texture() = default;
    Texture(const Texture&) = default;

    std::string name;

    int width() const { return width_; }
    int height() const { return height_; }
    // A size of zero gives 0 instead of a division by zero; a 256x128 texture gives (1/256,
    // 1/128).
    Vector2 texelSize() const { return {width_ > 0 ? 1.0f / width_ : 0.0f, height_ > 0 ? 1.0f / height_ : 0.0f}; }

    FilterMode filterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode);
    TextureWrapMode wrapModeU() const { return wrapU_; }
    TextureWrapMode wrapModeV() const { return wrapV_; }
    // Reports the U axis only; V may differ once the axes have been set separately.
    TextureWrapMode wrapMode() const { return wrapU_; }
    void SetWrapMode(TextureWrapMode mode);
    void SetWrapModeU(TextureWrapMode mode);
    void SetWrapModeV(TextureWrapMode mode);
    bool mipmaps() const { return mipmaps_; }

    // Changes of sampling state only; a backend re-applies them without uploading pixels.
    uint64_t samplerVersion() const { return samplerVersion_; }

    // Downcasts without RTTI: a subclass overrides the one for its own kind to return itself, and
    // the other stays null.
    virtual Texture2D* AsTexture2D() { return nullptr; }
    virtual RenderTexture* AsRenderTexture() { return nullptr; }
    // The cast only serves to reach the virtual overload; the result is const again.
    const Texture2D* AsTexture2D() const { return const_cast<Texture*>(this)->AsTexture2D(); }
    const RenderTexture* AsRenderTexture() const { return const_cast<Texture*>(this)->AsRenderTexture(); }

protected:
    int width_ = 0;
    int height_ = 0;
    bool mipmaps_ = false;

private:
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapU_ = TextureWrapMode::Repeat;
    TextureWrapMode wrapV_ = TextureWrapMode::Repeat;
    uint64_t samplerVersion_ = 1;
};

}  // namespace engine
