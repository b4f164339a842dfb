#pragma once

#include <string>

#include "engine/math/Vector2.h"
#include "engine/ui/Text.h"

namespace engine {
class Entity;
}

namespace app {

// The few building blocks the app's code-built screens (the engine demo, the developer host) share.
class UiParts {
public:
    // A UI rectangle anchored between anchorMin and anchorMax.
    static engine::Entity* Rect(const std::string& name, engine::Entity* parent, engine::Vector2 anchorMin,
                                engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position,
                                engine::Vector2 size);
    // A text filling its parent, `inset` pixels in from the left and right edges together; it takes no taps.
    static engine::Text* Label(engine::Entity* parent, const std::string& text, int size, engine::TextAnchor alignment,
                               const std::string& name = "Label", float inset = 0);
};

}  // namespace app
