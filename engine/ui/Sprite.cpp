/*
 * Builds sprites with usable defaults and converts their pixel rectangles to texture coordinates.
 */
#include "engine/ui/Sprite.h"

#include "engine/render/Texture2D.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       Vector4 border) {
    auto s = std::make_shared<Sprite>();
    s->texture = texture;
    if (rect.width <= 0 || rect.height <= 0) {
        rect = texture ? Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())) : Rect();
    }
    s->rect = rect;
    s->pivot = pivot;
    // A zero or negative density falls back to 100, since images divide by a figure derived from
    // it.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    s->border = border;
    return s;
}

Vector4 Sprite::OuterUV() const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return Vector4(0, 0, 1, 1);
    const float w = static_cast<float>(texture->width());
    const float h = static_cast<float>(texture->height());
    // A rectangle at (32, 0) sized 32 by 64 in a 128 by 64 texture gives (0.25, 0, 0.5, 1).
    return Vector4(rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h);
}

}  // namespace engine
