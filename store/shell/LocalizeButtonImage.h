#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class Sprite;
class UIImage;
}  // namespace engine

// A button whose pictures carry words: each UI language has its own pair (plain and pressed). The
// first entry whose code is the current language's wins; with none, the pictures stay.
class LocalizeButtonImage : public engine::Behaviour {
public:
    struct LangButtonImage {
        std::shared_ptr<engine::Sprite> defaultSprite;
        std::shared_ptr<engine::Sprite> pressedSprite;
        std::string code;
    };
    engine::Handle<engine::Button> button;
    engine::Handle<engine::UIImage> btnDefaultImage;
    std::vector<LangButtonImage> langImages;

    void Awake() override;
    void OnEnable() override { CustomLocalization(); }
    void OnDestroy() override { subscription_ = {}; }
    void CustomLocalization();

private:
    engine::EventSubscription subscription_;
};

