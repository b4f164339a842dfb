#pragma once

#include "engine/render/Texture.h"

namespace engine {

// A texture cameras draw into (Camera::SetTargetTexture) and materials sample like any other.
// The backend makes its storage on first use; the colour is RGBA 8 bits per channel.
class RenderTexture : public Texture {
public:
    // depth: 0 for no depth buffer, else 16 or 24 (both give a 24-bit depth buffer).
    RenderTexture(int width, int height, int depth = 24);
    ~RenderTexture() override;

    int depth() const { return depth_; }
    // A new size drops the old contents.
    void SetSize(int width, int height);

    // The backend keeps storage from the first draw or Create() until Release() or destruction.
    bool Create();
    void Release();
    bool IsCreated() const { return created_; }

    RenderTexture* AsRenderTexture() override { return this; }

    // The target Texture2D::ReadPixels reads from; nullptr reads the frame.
    static RenderTexture* active;

private:
    int depth_ = 24;
    bool created_ = false;
};

}  // namespace engine
