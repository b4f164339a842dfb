#pragma once

#include <map>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

// Draws nothing; remembers what it was asked to draw in the last frame, so unit tests can assert
// on the passes and their order. Read-back gives each target's last clear colour.
class NullBackend : public RenderBackend {
public:
    struct View {
        int cameraId = 0;  // 0: the overlay pass
        int targetId = 0;  // 0: the frame
        bool clearColor = false;
        bool clearDepth = false;
    };
    struct Draw {
        int cameraId = 0;
        int targetId = 0;
        int sourceId = 0;
        int meshId = 0;
        int submesh = 0;
        int materialId = 0;
        int sortingOrder = 0;
        int renderQueue = 0;
        float distance = 0;
    };

    const char* name() const override { return "null"; }
    void BeginFrame(int width, int height) override;
    void BeginView(const CameraView& view, const Clear& clear) override;
    void Draw(const CameraView& view, std::span<const DrawCommand* const> commands) override;
    void EndFrame() override { ++frames_; }
    Image ReadPixels(RenderTexture* source, int x, int y, int width, int height, TextureFormat format) override;
    void ReleaseResource(int32_t instanceId) override { released_.push_back(instanceId); }

    const std::vector<View>& views() const { return views_; }
    const std::vector<struct Draw>& draws() const { return draws_; }
    const std::vector<int32_t>& released() const { return released_; }
    int frames() const { return frames_; }

private:
    std::vector<View> views_;
    std::vector<struct Draw> draws_;
    std::vector<int32_t> released_;
    std::map<int, Color> clearColors_;
    int frameWidth_ = 0, frameHeight_ = 0;
    int frames_ = 0;
};

}  // namespace engine
