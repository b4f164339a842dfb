/*
 * Keeps the size and creation state of a render texture; changes that invalidate its storage move
 * the version, which is how the backend learns of them.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace engine {

RenderTexture* RenderTexture::active = nullptr;

RenderTexture::RenderTexture(int width, int height, int depth) : depth_(depth <= 0 ? 0 : 24) {
    width_ = std::clamp(width, 1, 16384);
    height_ = std::clamp(height, 1, 16384);
    SetWrapMode(TextureWrapMode::Clamp);
}

RenderTexture::~RenderTexture() {
    // Keeps the static pointer from outliving the texture it names.
    if (active == this) active = nullptr;
}

void RenderTexture::SetSize(int width, int height) {
    // Clamping before the comparison makes a request for width 0 on a texture 1 wide count as
    // unchanged.
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    Touch();
}

bool RenderTexture::Create() {
    created_ = true;
    return true;
}

void RenderTexture::Release() {
    if (!created_) return;
    created_ = false;
    // A new version makes the backend drop and later re-make its storage.
    Touch();
}

}  // namespace engine
