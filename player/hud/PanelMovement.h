#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventInterfaces.h"
#include "player/hud/HUDPanel.h"

namespace ViziVuzuza {

// A sliding panel: its node moves between a closed and an open local position, by a tap (0.5 s,
// easeOutQuart) or by dragging it along the line between the two, and panels linked to it follow
// (a linked slide stands at the square of this panel's fraction of the way; a linked toggle shows
// past about 71 %). A drag let go past half-way opens, else closes. Every enable starts closed.
class PanelMovement : public HUDPanel,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    static constexpr float SlideTime = 0.5f;

    engine::Vector3 openPosition;
    engine::Vector3 closedPosition;
    // Record ids of the nodes whose panels follow this one.
    std::optional<std::vector<int32_t>> linkedPanelIds;
    // Grab offset of the current drag, in the parent's space.
    engine::Vector3 deltaPosition;
    bool dragged = false;  // a drag step happened since the last press
    bool visible = false;  // open
    bool dragging = false;  // a press began on the panel and has not ended
    // Resolved from linkedPanelIds on first use; none until the first id resolves.
    std::optional<std::vector<engine::Handle<HUDPanel>>> linkedPanels;

    // Both positions at once (the button gives them); the node stands closed when the panel is
    // enabled and closed.
    void SetPositions(const engine::Vector3& closed, const engine::Vector3& open);
    // Whether the panel can move at all.
    bool Moves() const { return (openPosition - closedPosition).SqrMagnitude() > 0; }

    void Show() override { ShowPanel(); }
    void Hide() override { HidePanel(); }
    void Toggle();
    // Stands at `progress` of the way open without animating (a linked panel follows).
    void SetProgress(float progress) override;
    void ShowPanel();
    void HidePanel();
    // Tells the linked panels how far open this one is.
    void UpdateLinkedPanels();
    // The fraction of the way open by squared distances; 0 for a panel that cannot move.
    float Progress() const;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override { (void)eventData; }
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    void OnEnable() override;

private:
    void SlideTo(const engine::Vector3& target);
    // Opens or closes: the linked panels hear of it first (their progress), then do the same.
    void Go(bool open);
    bool placed_ = false;
};

}  // namespace ViziVuzuza
