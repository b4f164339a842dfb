#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/image/Image.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;
class DrawSource;
class RenderTexture;

// Draws each frame: every enabled camera by depth (then the order cameras were enabled) into its
// target, then the screen overlay pass. Within a camera, draws with render queue below 2500 come
// first, front to back by queue then distance; the rest follow by sorting layer, sorting order,
// render queue and distance back to front. Equal keys keep the order the sources were added.
//
// It renders from the engine's onRender hook (subscribed on first use) or when Render() is called.
// The backend is a setting: the null backend unless the app installs another (SetBackend).
//
// Reading a frame back: ReadFrame(format) after Render, e.g. from an end-of-frame routine or after
// Engine::Step; Texture2D::ReadPixels reads RenderTexture::active or the frame the same way.
class RenderSystem {
public:
    static RenderSystem& Instance();

    // nullptr installs a fresh null backend. The old backend is destroyed.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }

    // The engine's own framebuffer size (the logical screen); cameras without a target use it.
    void SetFrameSize(int width, int height);
    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }

    void Render();
    int renderedFrames() const { return renderedFrames_; }
    // Draw commands handed to the backend in the last frame (all passes).
    int lastDrawCount() const { return lastDrawCount_; }

    Image ReadFrame(TextureFormat format = TextureFormat::RGBA32);
    Image ReadPixels(RenderTexture* source, int x, int y, int width, int height, TextureFormat format);

    // Registration; cameras and renderers do this themselves when enabled and disabled.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    std::vector<Camera*> SortedCameras() const;
    void AddSource(DrawSource* source);
    void RemoveSource(DrawSource* source);
    void AddOverlaySource(DrawSource* source);
    void RemoveOverlaySource(DrawSource* source);

    // From RenderResource's destructor.
    void OnResourceDestroyed(int32_t instanceId);

    // After every camera and the overlay have drawn, before the backend finishes the frame.
    Event<> onFrameDrawn;

    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

private:
    RenderSystem();
    void DrawPass(const CameraView& view, const std::vector<DrawSource*>& sources, bool overlay);
    static void Remove(std::vector<DrawSource*>& list, DrawSource* source);

    std::unique_ptr<RenderBackend> backend_;
    std::vector<Camera*> cameras_;
    std::vector<DrawSource*> sources_;
    std::vector<DrawSource*> overlays_;
    std::vector<Camera*> sortedScratch_;
    std::vector<DrawSource*> sourceScratch_;
    DrawList list_;
    std::vector<const DrawCommand*> order_;
    int frameWidth_ = 1280;
    int frameHeight_ = 720;
    int renderedFrames_ = 0;
    int lastDrawCount_ = 0;
    bool rendering_ = false;
};

}  // namespace engine
