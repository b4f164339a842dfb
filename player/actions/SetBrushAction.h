#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Picks the brush every colouring action of the player paints with: "radius" in screen pixels and
// "hardness" from 0 (soft) to 10 (hard); a negative value keeps the current one. Entering a page
// with a brush action puts the brush back to 50 and 5.
class SetBrushAction : public BaseAction {
public:
    static constexpr float kDefaultRadius = 50.0f;
    static constexpr float kDefaultHardness = 5.0f;
    static inline float Radius = 0.0f;
    static inline float Hardness = 0.0f;

    float radius = -1.0f;
    float hardness = -1.0f;

    void Initialize(const Hashtable& data) override;
    void Awake() override;
    void Start() override;
};

}  // namespace ViziVuzuza::Actions
