#pragma once

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

// A row or column whose children glide to their new places with a move tween of their anchored
// position (sizes change at once). Children's sizes always come from their layout elements.
class AnimatedHorizontalOrVerticalLayoutGroup : public engine::HorizontalOrVerticalLayoutGroup {
public:
    float time = 0.25f;
    bool animate = true;

    // Places the child from the left (axis 0) or top (axis 1) edge; when animating, the child is
    // put back and a tween of `time` seconds moves it there on that axis only.
    virtual void SetChildAlongAxisAnimated(int index, engine::RectTransform* rect, int axis, float pos, float size);

protected:
    void PlaceChild(int index, engine::RectTransform* child, int axis, float pos, float size) override {
        SetChildAlongAxisAnimated(index, child, axis, pos, size);
    }
};

// Shared by the animated row and grid.
void PlaceAnimated(engine::RectTransform* rect, int axis, float pos, float size, bool animate, float time);
