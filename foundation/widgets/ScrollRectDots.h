#pragma once

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/ui/UIBehaviour.h"

class CustomScrollRect;

// One page dot per child of a scroll view's content, the dot of the centred child highlighted.
// Lives on the dots container, whose first child is the template dot (copies are made from it and
// arranged by a layout group on the container).
class ScrollRectDots : public engine::UIBehaviour {
public:
    CustomScrollRect* scrollRect = nullptr;
    engine::Entity* dotPrefab = nullptr;
    engine::Color colorActive{1, 1, 1, 1};
    engine::Color color{0.7f, 0.7f, 0.7f, 0.7f};
    int activeIndex = -1;

    void OnCenterOnChild(int index);
    // Sets the colour of a dot's graphic; a dot without one is skipped.
    void Highlight(engine::Entity* dot, const engine::Color& c);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Copies carry the settings and the template dot; a scroll view inside the copied tree is
    // the copy's. Dots a live original had made are not carried over: the copy makes its own.
    std::unique_ptr<engine::Behaviour> Clone() const override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    int token_ = 0;
    engine::Handle<CustomScrollRect> subscribed_;
    // A copy of a live original: its container holds the original's dots until remapped.
    bool copiedLiveDots_ = false;
};
