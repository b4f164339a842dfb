/*
 * Redirects the engine grid's child placement into an overridable method, which decides between
 * gliding and jumping.
 */
#pragma once

#include "engine/ui/GridLayoutGroup.h"

// A grid whose children glide to their cells (once `animate` is set; off by default).
class AnimatedGridLayoutGroup : public engine::GridLayoutGroup {
public:
    using Corner = engine::GridLayoutGroup::Corner;
    using Axis = engine::GridLayoutGroup::Axis;
    using Constraint = engine::GridLayoutGroup::Constraint;

    // Seconds per glide, read at each placement, so a change does not alter moves already started.
    float time = 0.25f;
    bool animate = false;

    virtual void SetChildAlongAxisAnimated(int index, engine::RectTransform* rect, int axis, float pos, float size);
    std::unique_ptr<engine::Behaviour> Clone() const override {
        // The copy constructor carries time and animate over to the clone.
        return std::make_unique<AnimatedGridLayoutGroup>(*this);
    }

protected:
    void PlaceChild(int index, engine::RectTransform* child, int axis, float pos, float size) override {
        SetChildAlongAxisAnimated(index, child, axis, pos, size);
    }
};
