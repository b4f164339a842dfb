#pragma once

#include "store/BaseVelquinUIElement.h"

namespace engine {
class Text;
}

// The user-id label of the parents' area: shows UserPreferences' user id; on hiding it swells to
// 1.15 over the fade plus 0.1 s, then returns to its size.
class UIUserID : public BaseVelquinUIElement {
public:
    engine::Text* text = nullptr;

    void Refresh();
    void Show(float fadeOutTime, std::function<void()> onComplete) override;
    void Hide(float fadeInTime, std::function<void()> onComplete) override;
    using BaseVelquinUIElement::Hide;
};
