#pragma once

#include <memory>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace engine {

class Texture2D;

// A part of a texture drawn by images: its pixel rectangle, nine-slice border (left, bottom,
// right, top in pixels), pivot and pixels per world unit. The texture is not owned.
struct Sprite {
    Texture2D* texture = nullptr;
    Rect rect;
    Vector4 border{0, 0, 0, 0};
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;

    // The whole texture when `rect` is empty.
    static std::shared_ptr<Sprite> Create(Texture2D* texture, Rect rect = Rect(), Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100, Vector4 border = {0, 0, 0, 0});
    // Texture coordinates of the sprite's rectangle: (uMin, vMin, uMax, vMax).
    Vector4 OuterUV() const;
};

}  // namespace engine
