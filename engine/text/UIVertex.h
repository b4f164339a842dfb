#pragma once

#include "engine/math/Color32.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// One vertex of a UI or text mesh as graphics build it before it is copied into a Mesh.
struct UIVertex {
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 0, -1};
    Vector4 tangent{1, 0, 0, -1};
    Color32 color{255, 255, 255, 255};
    Vector4 uv0{0, 0, 0, 0};
    Vector4 uv1{0, 0, 0, 0};
};

// Where a character of generated text starts (pen position at its line's top) and how far it
// advances.
struct UICharInfo {
    Vector2 cursorPos{0, 0};
    float charWidth = 0;
};

// One line of generated text: its first character, its height and the y of its top edge.
struct UILineInfo {
    int startCharIdx = 0;
    float height = 0;
    float topY = 0;
};

}  // namespace engine
