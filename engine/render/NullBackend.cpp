/*
 * Records views and draw commands as plain ids and numbers instead of rendering them. BeginFrame
 * empties the records, BeginView and Draw append to them in call order, and ReadPixels fills its
 * image from the clear colour kept for the target's id.
 */
#include "engine/render/NullBackend.h"

#include "engine/math/Color32.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"

namespace engine {

void NullBackend::BeginFrame(int width, int height) {
    views_.clear();
    draws_.clear();
    frameWidth_ = width;
    frameHeight_ = height;
    // Only the frame's entry, id 0, is reset. A render texture that is not cleared this frame
    // still reads back its earlier colour.
    clearColors_[0] = Color(0, 0, 0, 1);
}

void NullBackend::BeginView(const CameraView& view, const Clear& clear) {
    View v;
    v.cameraId = view.camera ? view.camera->GetInstanceID() : 0;
    v.targetId = view.target ? view.target->GetInstanceID() : 0;
    v.clearColor = clear.color;
    v.clearDepth = clear.depth;
    views_.push_back(v);
    if (clear.color) clearColors_[v.targetId] = clear.colorValue;
}

void NullBackend::Draw(const CameraView& view, std::span<const DrawCommand* const> commands) {
    for (const DrawCommand* c : commands) {
        // The keyword struct is needed because the method Draw hides the type of the same name.
        struct Draw d;
        d.cameraId = view.camera ? view.camera->GetInstanceID() : 0;
        d.targetId = view.target ? view.target->GetInstanceID() : 0;
        d.sourceId = c->sourceId;
        d.meshId = c->mesh ? c->mesh->GetInstanceID() : 0;
        d.submesh = c->submesh;
        d.materialId = c->material ? c->material->GetInstanceID() : 0;
        d.sortingOrder = c->sortingOrder;
        d.renderQueue = c->renderQueue;
        d.distance = c->distance;
        draws_.push_back(d);
    }
}

Image NullBackend::ReadPixels(RenderTexture* source, int x, int y, int width, int height, TextureFormat format) {
    Image image(width, height, format);
    const int id = source ? source->GetInstanceID() : 0;
    const int w = source ? source->width() : frameWidth_, h = source ? source->height() : frameHeight_;
    auto it = clearColors_.find(id);
    // A target with no recorded colour clear reads as transparent black.
    const Color32 c = it != clearColors_.end() ? Color32(it->second) : Color32(0, 0, 0, 0);
    // Clips to the target: reading 4 columns from x = -1 of a target 2 wide sets columns 1 and 2
    // only.
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            if (x + col >= 0 && y + row >= 0 && x + col < w && y + row < h) image.SetPixel(col, row, {c.r, c.g, c.b, c.a});
    return image;
}

}  // namespace engine
