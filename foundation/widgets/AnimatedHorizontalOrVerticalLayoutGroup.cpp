#include "foundation/widgets/AnimatedHorizontalOrVerticalLayoutGroup.h"

#include "foundation/tween/Tween.h"

void PlaceAnimated(engine::RectTransform* rect, int axis, float pos, float size, bool animate, float time) {
    if (!rect) return;
    const engine::Vector2 before = rect->anchoredPosition();
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? engine::RectTransform::Edge::Left : engine::RectTransform::Edge::Top,
                                        pos, size);
    if (!animate) return;
    const engine::Vector2 after = rect->anchoredPosition();
    rect->SetAnchoredPosition(before);
    // A newer move on the same axis stops this one; x and y moves of one child run side by side.
    auto move = Tween::Move(rect, time, 0)->Anchored();
    if (axis == 0) {
        move->ToX(after.x);
    } else {
        move->ToY(after.y);
    }
    move->Start();
}

void AnimatedHorizontalOrVerticalLayoutGroup::SetChildAlongAxisAnimated(int, engine::RectTransform* rect, int axis,
                                                                        float pos, float size) {
    PlaceAnimated(rect, axis, pos, size, animate, time);
}
