/*
 * Changes sampling state and raises samplerVersion_ only when a value really differs, so repeating
 * a setting does not look like a change.
 */
#include "engine/render/Texture.h"

namespace engine {

void Texture::SetFilterMode(FilterMode mode) {
    if (mode == filterMode_) return;
    filterMode_ = mode;
    ++samplerVersion_;
}

// Can raise the version twice, once per axis.
void Texture::SetWrapMode(TextureWrapMode mode) {
    SetWrapModeU(mode);
    SetWrapModeV(mode);
}

void Texture::SetWrapModeU(TextureWrapMode mode) {
    if (mode == wrapU_) return;
    wrapU_ = mode;
    ++samplerVersion_;
}

void Texture::SetWrapModeV(TextureWrapMode mode) {
    if (mode == wrapV_) return;
    wrapV_ = mode;
    ++samplerVersion_;
}

}  // namespace engine
