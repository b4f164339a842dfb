/*
 * Builds each frame from the registered cameras and draw sources. Render walks the cameras by
 * depth and then the overlay; for each pass DrawPass lets the sources fill one shared command
 * list, sorts small keys that point into it, and gives the backend the commands in that order. The
 * lists and scratch vectors are reused from pass to pass, so their contents hold for one pass
 * only, and a flag keeps Render from being entered again while they are in use.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawSource.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderResource.h"
#include "engine/render/RenderTexture.h"

namespace engine {
namespace {

// What the sort compares, copied out of the commands so the sort walks one small array.
struct SortKey {
    int32_t layer;
    int32_t order;
    int32_t queue;
    float distance;
    // Position in the draw list: the last tie-breaker, and the way back to the command after the
    // sort.
    uint32_t index;
    bool opaque;
};

// The index is unique within a pass, so no two keys tie and the unstable std::sort still gives a
// repeatable order. Opaque keys skip layer and order: queue 2000 on layer value 5 is drawn before
// queue 3000 on layer value 0.
bool DrawsBefore(const SortKey& a, const SortKey& b) {
    if (a.opaque != b.opaque) return a.opaque;
    if (a.opaque) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance < b.distance;  // front to back
        return a.index < b.index;
    }
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.distance != b.distance) return a.distance > b.distance;  // back to front
    return a.index < b.index;
}

// The overlay has no depth: layer, order, then the order of submission.
bool OverlayBefore(const SortKey& a, const SortKey& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.index < b.index;
}

// Keeps its capacity between passes, so a pass allocates only when it has more commands than the
// vector has room for.
std::vector<SortKey>& Keys() {
    static std::vector<SortKey> keys;
    return keys;
}

}  // namespace

namespace {
// Never destroyed, so resources released during static destruction still find it.
RenderSystem* instance = nullptr;
}  // namespace

// Defined here to reach the file's instance pointer. Testing that pointer, rather than calling
// Instance(), means that destroying a resource does not create the render system.
RenderResource::~RenderResource() {
    // Before the render system exists no backend can hold a copy.
    if (instance) instance->OnResourceDestroyed(GetInstanceID());
}

RenderSystem& RenderSystem::Instance() {
    if (!instance) instance = new RenderSystem();
    return *instance;
}

RenderSystem::RenderSystem() : backend_(std::make_unique<NullBackend>()) {
    // The callback captures this, which stays valid because the instance is never deleted.
    Engine::Instance().onRender.Add([this] { Render(); });
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // Null is replaced here, so the other methods can use backend_ without testing it.
    backend_ = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

void RenderSystem::SetFrameSize(int width, int height) {
    frameWidth_ = std::clamp(width, 1, 16384);
    frameHeight_ = std::clamp(height, 1, 16384);
}

void RenderSystem::AddCamera(Camera* camera) {
    // A second add changes nothing: the camera keeps its place, which decides between equal
    // depths, and one remove is enough to take it out.
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) cameras_.push_back(camera);
}

void RenderSystem::RemoveCamera(Camera* camera) {
    auto it = std::find(cameras_.begin(), cameras_.end(), camera);
    if (it != cameras_.end()) cameras_.erase(it);
}

std::vector<Camera*> RenderSystem::SortedCameras() const {
    std::vector<Camera*> sorted = cameras_;
    // The stable sort keeps cameras of equal depth in the order they were added.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return sorted;
}

void RenderSystem::Remove(std::vector<DrawSource*>& list, DrawSource* source) {
    auto it = std::find(list.begin(), list.end(), source);
    if (it != list.end()) list.erase(it);
}

void RenderSystem::AddSource(DrawSource* source) {
    // The list order is also the order of collection, and so the final tie-breaker between draws
    // with equal keys.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void RenderSystem::RemoveSource(DrawSource* source) { Remove(sources_, source); }

void RenderSystem::AddOverlaySource(DrawSource* source) {
    if (std::find(overlays_.begin(), overlays_.end(), source) == overlays_.end()) overlays_.push_back(source);
}

void RenderSystem::RemoveOverlaySource(DrawSource* source) { Remove(overlays_, source); }

void RenderSystem::OnResourceDestroyed(int32_t instanceId) {
    if (backend_) backend_->ReleaseResource(instanceId);
}

// Collects, sorts and submits one pass. The overlay flag turns off the culling mask and the
// distance, and selects the simpler comparison.
void RenderSystem::DrawPass(const CameraView& view, const std::vector<DrawSource*>& sources, bool overlay) {
    list_.Clear();
    // A source may disable others while collecting; walk a copy.
    sourceScratch_.assign(sources.begin(), sources.end());
    for (DrawSource* s : sourceScratch_) {
        const int layer = s->drawLayer();
        // The range test comes first because shifting a 32-bit value by a negative count or by 32
        // or more is undefined. Layer 5 passes when the mask has the bit of value 32 set.
        if (!overlay && (layer < 0 || layer > 31 || !(view.cullingMask & (1u << layer)))) continue;
        s->CollectDraws(view, list_);
    }
    std::vector<SortKey>& keys = Keys();
    keys.clear();
    for (size_t i = 0; i < list_.size(); ++i) {
        DrawCommand& c = list_[i];
        c.sequence = static_cast<uint32_t>(i);
        c.distance = overlay ? 0.0f : view.SortDistance(c.sortCenter);
        // The last field splits the pass in two: queue 2499 sorts as opaque, 2500 does not.
        keys.push_back({c.sortingLayer, c.sortingOrder, c.renderQueue, c.distance, c.sequence, c.renderQueue < 2500});
    }
    // Lambdas rather than function pointers, so the comparisons inline into the sort.
    if (overlay) std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) { return OverlayBefore(a, b); });
    else std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) { return DrawsBefore(a, b); });
    order_.clear();
    // Pointers into the list are taken only now, when collecting is over and it no longer grows.
    for (const SortKey& k : keys) order_.push_back(&list_[k.index]);
    // Adds up over all passes of the frame; Render sets it back to zero at the start.
    lastDrawCount_ += static_cast<int>(order_.size());
    backend_->Draw(view, order_);
}

void RenderSystem::Render() {
    if (rendering_) return;  // a source that asks for a frame while one is drawn gets none
    rendering_ = true;
    lastDrawCount_ = 0;
    backend_->BeginFrame(frameWidth_, frameHeight_);

    // Hooks may add or remove cameras while the loop runs, so it walks a copy. A camera added
    // during the loop is first drawn in the next frame.
    sortedScratch_.assign(cameras_.begin(), cameras_.end());
    std::stable_sort(sortedScratch_.begin(), sortedScratch_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* camera : sortedScratch_) {
        // A camera disabled by an earlier camera's hook this frame is skipped.
        if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) continue;
        // Runs before the view is made, so changes the hook makes to the camera count in this
        // frame.
        Camera::onPreRender()(camera);
        const CameraView view = camera->MakeView();
        RenderBackend::Clear clear;
        // SolidColor clears colour and depth, Nothing clears neither, and any other value clears
        // depth alone.
        clear.color = camera->clearFlags == CameraClearFlags::SolidColor;
        clear.depth = camera->clearFlags != CameraClearFlags::Nothing;
        clear.colorValue = camera->backgroundColor;
        backend_->BeginView(view, clear);
        DrawPass(view, sources_, false);
        Camera::onPostRender()(camera);
    }

    if (!overlays_.empty()) {
        CameraView view;
        view.targetWidth = frameWidth_;
        view.targetHeight = frameHeight_;
        view.viewportWidth = frameWidth_;
        view.viewportHeight = frameHeight_;
        view.orthographic = true;
        // One unit is one pixel, with the origin at the bottom left. There is no view transform,
        // so the projection also serves as the view-projection.
        view.projection = Matrix4x4::Ortho(0, static_cast<float>(frameWidth_), 0, static_cast<float>(frameHeight_),
                                           -100000.0f, 100000.0f);
        view.viewProjection = view.projection;
        RenderBackend::Clear clear;
        // Colour is left uncleared so the overlay lands on top of what the cameras drew, while the
        // depth they left cannot hide it.
        clear.depth = true;
        backend_->BeginView(view, clear);
        DrawPass(view, overlays_, true);
    }
    // The rendering flag is still set here, so a listener that calls Render() gets no second
    // frame.
    onFrameDrawn();
    backend_->EndFrame();
    ++renderedFrames_;
    rendering_ = false;
}

Image RenderSystem::ReadFrame(TextureFormat format) {
    return backend_->ReadPixels(nullptr, 0, 0, frameWidth_, frameHeight_, format);
}

Image RenderSystem::ReadPixels(RenderTexture* source, int x, int y, int width, int height, TextureFormat format) {
    // An empty or negative rectangle gives an empty image without reaching the backend.
    if (width <= 0 || height <= 0) return Image();
    return backend_->ReadPixels(source, x, y, width, height, format);
}

}  // namespace engine
