/*
 * Turns a sprite into quads in one of three ways: stretched whole, cut into nine slices, or cut
 * down to a fill amount. Setters ignore unchanged values and otherwise mark the image dirty, and
 * OnPopulateMesh then picks the builder for the current type. The builders share the
 * pixel-adjusted rectangle, the sprite's texture coordinates and the Quad helper. Sizes in sprite
 * pixels become rectangle units by dividing by pixelsPerUnit, which the layout sizes use as well.
 * A separate hit test can reject pointer positions over pixels that are too transparent.
 */
#include "engine/ui/UIImage.h"

#include <algorithm>

#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void UIImage::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite_ == sprite) return;
    sprite_ = std::move(sprite);
    // A different sprite can bring another texture and preferred size, so more than the vertices
    // is marked, unlike in the setters that only reshape the mesh.
    SetAllDirty();
}

void UIImage::SetOverrideSprite(std::shared_ptr<Sprite> sprite) {
    if (overrideSprite_ == sprite) return;
    overrideSprite_ = std::move(sprite);
    SetAllDirty();
}

void UIImage::SetType(Type t) {
    if (type_ == t) return;
    type_ = t;
    SetVerticesDirty();
}

void UIImage::SetPreserveAspect(bool v) {
    if (preserveAspect_ == v) return;
    preserveAspect_ = v;
    SetVerticesDirty();
}

void UIImage::SetFillCenter(bool v) {
    if (fillCenter_ == v) return;
    fillCenter_ = v;
    SetVerticesDirty();
}

void UIImage::SetFillMethod(FillMethod m) {
    if (fillMethod_ == m) return;
    fillMethod_ = m;
    SetVerticesDirty();
}

void UIImage::SetFillAmount(float v) {
    // Clamping before the comparison means that 1.5 on an already full image changes nothing.
    v = std::clamp(v, 0.0f, 1.0f);
    if (fillAmount_ == v) return;
    fillAmount_ = v;
    SetVerticesDirty();
}

void UIImage::SetFillOrigin(int v) {
    if (fillOrigin_ == v) return;
    fillOrigin_ = v;
    SetVerticesDirty();
}

Texture* UIImage::mainTexture() const {
    if (S() && S()->texture) return S()->texture;
    return Graphic::mainTexture();
}

float UIImage::pixelsPerUnit() const {
    const float spritePpu = S() ? S()->pixelsPerUnit : 100;
    const Canvas* c = canvas();
    const float reference = c ? c->referencePixelsPerUnit : 100;
    // A sprite of 200 pixels per unit on a canvas with a reference of 100 gives 2, so 64 sprite
    // pixels cover 32 units. A reference that is not positive gives 1 and avoids the division.
    return reference > 0 ? spritePpu / reference : 1;
}

void UIImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!S() || !rt) return;
    const float ppu = pixelsPerUnit();
    // With both anchors at the same point the size delta is the size itself; with anchors apart it
    // would be added to the stretch between them.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(Vector2(S()->rect.width / ppu, S()->rect.height / ppu));
    SetAllDirty();
}

float UIImage::preferredWidth() const {
    if (!S()) return 0;
    // A sliced image can stretch its middle, so it asks only for its borders: 10 left and 10 right
    // at a ratio of 1 make 20.
    if (type_ == Type::Sliced) return (S()->border.x + S()->border.z) / pixelsPerUnit();
    return S()->rect.width / pixelsPerUnit();
}

float UIImage::preferredHeight() const {
    if (!S()) return 0;
    if (type_ == Type::Sliced) return (S()->border.y + S()->border.w) / pixelsPerUnit();
    return S()->rect.height / pixelsPerUnit();
}

void UIImage::OnPopulateMesh(VertexHelper& vh) {
    // Without a sprite the base class draws the mesh. The builders below use the sprite unchecked
    // and rely on this test.
    if (!S()) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    switch (type_) {
        case Type::Simple:
            Simple(vh);
            break;
        case Type::Sliced:
            Sliced(vh);
            break;
        case Type::Filled:
            Filled(vh);
            break;
    }
}

namespace {

// Adds one axis-aligned rectangle, its corners running from (x0, y0) through (x0, y1) and (x1, y1)
// to (x1, y0). The indices are offset by the current vertex count, so several quads can share one
// mesh, as the nine slices do.
void Quad(VertexHelper& vh, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color32 c) {
    const int start = vh.currentVertCount();
    vh.AddVert(Vector3(x0, y0, 0), c, Vector4(u0, v0, 0, 0));
    vh.AddVert(Vector3(x0, y1, 0), c, Vector4(u0, v1, 0, 0));
    vh.AddVert(Vector3(x1, y1, 0), c, Vector4(u1, v1, 0, 0));
    vh.AddVert(Vector3(x1, y0, 0), c, Vector4(u1, v0, 0, 0));
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

}  // namespace

void UIImage::Simple(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    // Zero sizes are excluded because both ratios divide by a height and the sprite's ratio is
    // itself used as a divisor.
    if (preserveAspect_ && S()->rect.width > 0 && S()->rect.height > 0 && r.width > 0 && r.height > 0) {
        const float spriteRatio = S()->rect.width / S()->rect.height;
        const float rectRatio = r.width / r.height;
        const RectTransform* rt = rectTransform();
        const Vector2 pivot = rt ? rt->pivot() : Vector2(0.5f, 0.5f);
        // A sprite wider in proportion keeps the full width and loses height; otherwise it keeps
        // the height. A square sprite in a 200 by 100 rectangle becomes 100 wide, and a pivot of
        // 0.5 moves it 50 along x to stay centred.
        if (spriteRatio > rectRatio) {
            const float h = r.width / spriteRatio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            const float w = r.height * spriteRatio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }
    const Vector4 uv = S()->OuterUV();
    Quad(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv.x, uv.y, uv.z, uv.w, color_);
}

void UIImage::Sliced(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    const Vector4 outer = S()->OuterUV();
    const Vector4 b = S()->border;
    if (b.x == 0 && b.y == 0 && b.z == 0 && b.w == 0) {
        Simple(vh);
        return;
    }
    const float ppu = pixelsPerUnit();
    // Borders shrink together when the rectangle is smaller than both of them.
    float left = b.x / ppu, bottom = b.y / ppu, right = b.z / ppu, top = b.w / ppu;
    // Borders of 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5. They then meet exactly,
    // and the middle column has no width left.
    if (left + right > r.width && left + right > 0) {
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    // Without a texture OuterUV covers 0 to 1, so dividing the borders by the sprite's own size
    // keeps them in proportion.
    const float tw = S()->texture ? static_cast<float>(S()->texture->width()) : S()->rect.width;
    const float th = S()->texture ? static_cast<float>(S()->texture->height()) : S()->rect.height;
    const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    // The cuts here use the unshrunk borders, so a squeezed corner still shows its whole artwork.
    // For a sprite filling a 64 wide texture with borders of 16, the columns are cut at 0, 0.25,
    // 0.75 and 1.
    const float us[4] = {outer.x, outer.x + b.x / tw, outer.z - b.z / tw, outer.z};
    const float vs[4] = {outer.y, outer.y + b.y / th, outer.w - b.w / th, outer.w};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            if (!fillCenter_ && x == 1 && y == 1) continue;
            // Skips slices with no area, such as the column of a zero border or a middle closed up
            // by shrinking.
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            Quad(vh, xs[x], ys[y], xs[x + 1], ys[y + 1], us[x], vs[y], us[x + 1], vs[y + 1], color_);
        }
    }
}

void UIImage::Filled(VertexHelper& vh) {
    if (fillAmount_ <= 0) return;
    Rect r = GetPixelAdjustedRect();
    Vector4 uv = S()->OuterUV();
    if (fillMethod_ == FillMethod::Horizontal) {
        const float w = r.width * fillAmount_;
        const float du = (uv.z - uv.x) * fillAmount_;
        // Origin 1 fills from the far edge, any other value from the near one. At 0.25 a rectangle
        // from 0 to 100 keeps 75 to 100 and coordinates 0.75 to 1, so the sprite is cropped
        // instead of squeezed.
        if (fillOrigin_ == 1) {
            r.x = r.xMax() - w;
            uv.x = uv.z - du;
        } else {
            uv.z = uv.x + du;
        }
        // Must follow the origin step, where xMax() still needs the full width.
        r.width = w;
    } else {
        const float h = r.height * fillAmount_;
        const float dv = (uv.w - uv.y) * fillAmount_;
        if (fillOrigin_ == 1) {
            r.y = r.yMax() - h;
            uv.y = uv.w - dv;
        } else {
            uv.w = uv.y + dv;
        }
        r.height = h;
    }
    Quad(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv.x, uv.y, uv.z, uv.w, color_);
}

bool UIImage::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    // A threshold of 0 or less accepts every point without reading the texture, while one above 1
    // rejects every point.
    if (alphaHitTestMinimumThreshold <= 0) return true;
    if (alphaHitTestMinimumThreshold > 1) return false;
    // With no pixels to read, the whole rectangle counts as hit.
    if (!S() || !S()->texture || !S()->texture->isReadable()) return true;
    const RectTransform* rt = rectTransform();
    Vector2 local;
    if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, eventCamera, local)) return false;
    const Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return false;
    const Vector4 uv = S()->OuterUV();
    // The local point is taken as a fraction of the rectangle and applied to the sprite's
    // coordinates: the middle of the rectangle with u running from 0 to 0.5 samples at 0.25.
    const float u = uv.x + (uv.z - uv.x) * (local.x - r.x) / r.width;
    const float v = uv.y + (uv.w - uv.y) * (local.y - r.y) / r.height;
    return S()->texture->GetPixelBilinear(u, v).a >= alphaHitTestMinimumThreshold;
}

}  // namespace engine
