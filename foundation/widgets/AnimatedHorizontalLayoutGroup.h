/*
 * Declares the animated row: it supplies the four layout passes, while the gliding and its
 * settings come from the base class.
 */
#pragma once

#include "foundation/widgets/AnimatedHorizontalOrVerticalLayoutGroup.h"

class AnimatedHorizontalLayoutGroup : public AnimatedHorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    std::unique_ptr<engine::Behaviour> Clone() const override {
        return std::make_unique<AnimatedHorizontalLayoutGroup>(*this);
    }
};
