#pragma once

#include "engine/math/Color32.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Picks the colour every colouring action of the player paints with ("color"), then completes.
class SetColorAction : public BaseAction {
public:
    static inline engine::Color32 selectedColor{255, 255, 255, 255};

    engine::Color32 color{255, 255, 255, 255};

    void Initialize(const Hashtable& data) override;
    void Start() override;
};

}  // namespace ViziVuzuza::Actions
