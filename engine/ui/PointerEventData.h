#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

// One pointer (a finger, or a mouse button) as the input module tracks it from frame to frame.
class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    using BaseEventData::BaseEventData;

    // Finger id for touches; -1, -2, -3 for the left, right and middle mouse buttons.
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    float clickTime = 0;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool dragging = false;
    InputButton button = InputButton::Left;

    Handle<Entity> pointerEnter;    // entity the pointer is over (its enter receiver)
    Handle<Entity> pointerPress;    // receiver of the press (down handler, else click handler)
    Handle<Entity> rawPointerPress; // what was under the pointer at the press
    Handle<Entity> lastPress;
    Handle<Entity> pointerDrag;     // receiver of the drag, found from the pressed object
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Handle<Entity>> hovered;

    // The camera of the raycaster that found the current or the pressed object (none for
    // screen overlays).
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;

    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
    bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0; }
};

}  // namespace engine
