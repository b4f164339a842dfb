#pragma once

#include <cstdint>

#include "engine/ui/EventInterfaces.h"
#include "player/hud/HUDPanel.h"

namespace ViziVuzuza {

// A toggling panel: a tap shows or hides the children of its node, by a fade (0.1 s) and, for
// MoveFromCenter, by moving them out from the node's centre to their record positions (0.25 s)
// and back. Every enable starts hidden: children transparent (and gathered at the centre).
class PanelToggle : public HUDPanel, public engine::IPointerClickHandler {
public:
    enum class Type : int32_t { Fade = 0, MoveFromCenter = 1 };
    static constexpr float MoveTime = 0.25f;
    static constexpr float FadeTime = 0.1f;

    Type type = Type::Fade;
    bool visible = false;

    bool Visible() const { return visible; }
    void SetVisible(bool value);

    void Show() override { SetVisible(true); }
    void Hide() override { SetVisible(false); }
    void SetProgress(float progress) override { SetVisible(progress >= 0.5f); }

    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnEnable() override;
};

}  // namespace ViziVuzuza
