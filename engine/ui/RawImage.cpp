/*
 * Draws a texture as one quad over the graphic's rectangle, sampling the part picked by the uv
 * rectangle. The setters only store a value and mark the mesh or material dirty; OnPopulateMesh
 * later reads that state to build the quad.
 */
#include "engine/ui/RawImage.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

void RawImage::SetTexture(Texture* texture) {
    if (texture_.get() == texture) return;
    texture_ = Handle<Texture>(texture);
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::SetUVRect(const Rect& r) {
    if (uvRect_ == r) return;
    uvRect_ = r;
    SetVerticesDirty();
}

Texture* RawImage::mainTexture() const {
    if (Texture* t = texture_.get()) return t;
    return Graphic::mainTexture();
}

// Does nothing without a rect transform or a texture of its own; the inherited fallback texture is
// not measured.
void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    Texture* t = texture_.get();
    if (!rt || !t) return;
    // With both anchors together the parent adds no size, so the size delta is the whole size: a
    // 256 by 128 texture with uv width 0.5 and height 1 gives 128 by 128.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(Vector2(std::round(static_cast<float>(t->width()) * uvRect_.width),
                             std::round(static_cast<float>(t->height()) * uvRect_.height)));
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    const Color32 c = color_;
    const float u0 = uvRect_.xMin(), v0 = uvRect_.yMin(), u1 = uvRect_.xMax(), v1 = uvRect_.yMax();
    vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), c, Vector4(u0, v0, 0, 0));
    vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), c, Vector4(u0, v1, 0, 0));
    vh.AddVert(Vector3(r.xMax(), r.yMax(), 0), c, Vector4(u1, v1, 0, 0));
    vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), c, Vector4(u1, v0, 0, 0));
    // Both triangles share the diagonal from lower left to upper right and wind the same way.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace engine
