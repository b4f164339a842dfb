#pragma once

#include <string>

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// What a run-time copy of a tooltip takes over from its original.
struct HintActionSettings {
    std::string text;
    int position = 0;  // the hint's Position: 0 top, 1 bottom
    int width = 0;
    int height = 0;
    int size = 20;
    engine::Color32 color{255, 255, 255, 255};
    bool hasBorder = false;
    std::string font;
    bool popupHint = false;  // the popup overlay's bubble (a popup's tooltip), else the pages' one
};

// A tooltip ("ToolTip"): shows its text in the overlay's hint bubble for "time" seconds and then
// completes; the overlay takes the bubble away by itself. A Start while its bubble is up only
// fires "Start".
class HintAction : public BaseAction, public HintActionSettings {
public:
    static constexpr const char* kWaitTag = "wait-close";

    bool visible = false;

    ~HintAction() override;
    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void StopPlaying() override;
    void Start() override;
    void Stop() override;

private:
    void StopWait();
};

}  // namespace ViziVuzuza::Actions
