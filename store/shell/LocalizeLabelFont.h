#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {
class Font;
class Text;
}  // namespace engine

// A label whose font and size change with the UI language (scripts the default font lacks); a
// size of 0 keeps the label's.
class LocalizeLabelFont : public engine::Behaviour {
public:
    struct LangText {
        std::shared_ptr<engine::Font> font;
        int size = 0;
        std::string code;
    };
    engine::Handle<engine::Text> text;
    std::shared_ptr<engine::Font> defaultFont;
    int defaultSize = 0;
    std::vector<LangText> langTexts;

    void Awake() override;
    void OnEnable() override { CustomLocalization(); }
    void OnDestroy() override { subscription_ = {}; }
    void CustomLocalization();

private:
    engine::EventSubscription subscription_;
};

