#pragma once

#include "engine/math/Vector3.h"
#include "engine/ui/EventInterfaces.h"
#include "player/components/BaseComponent.h"

namespace ViziVuzuza::Components {

class ScrollComponent;
class UITextComponent;

// A scroll handle ("scroll_button"): below a scroll area or a text box it registers with the
// nearest one above it, stands on its track (the nearest scroll panel above it) as far down as
// the content is scrolled, and scrolls the content when dragged along the track.
class ScrollButtonComponent : public BaseComponent,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler,
                              public engine::IEndDragHandler {
public:
    ScrollComponent* scrollPanel = nullptr;
    ScrollComponent* parentScroll = nullptr;
    UITextComponent* textComponent = nullptr;
    bool scrolling = false;
    engine::Vector3 pressPosition;
    float pressProgress = 0;

    // Registers with the owner found above (each scene entry).
    void Reset() override;
    // Places the handle on its track: the top at 0, the bottom at 1.
    void SetProgress(float value);

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
};

}  // namespace ViziVuzuza::Components
