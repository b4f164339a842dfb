#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Rect.h"

namespace engine {
class RectTransform;
}

// Keeps panels inside the screen's safe area (away from notches and bars): whenever the area
// changes (and on the first frame) every panel's anchors become the area as fractions of the
// screen; the panels' own offsets stay.
class UISafeAreaResizer : public engine::Behaviour {
public:
    std::vector<engine::RectTransform*> panels;
    engine::Rect lastSafeArea_{0, 0, 0, 0};

    void Update() override;
};
