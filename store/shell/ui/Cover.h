#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventInterfaces.h"

namespace BookStore::UI {

class Book;

// The tap handler on a tile's cover: a click opens the book; holding the finger for a second
// first also runs the long tap (which has nothing to do yet).
class Cover : public engine::Behaviour,
              public engine::IPointerDownHandler,
              public engine::IPointerUpHandler,
              public engine::IPointerExitHandler,
              public engine::IPointerClickHandler {
public:
    static constexpr float LONG_TAP_DURATION = 1.0f;

    Book* book = nullptr;  // the tile, which owns the cover's object and so outlives this handler

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnDisable() override;
    void OnDestroy() override;
    void LongTap() { ++longTaps_; }

    int longTaps() const { return longTaps_; }
    bool timing() const { return timing_; }

private:
    void StopTimer();

    bool timing_ = false;
    int longTaps_ = 0;
};

}  // namespace BookStore::UI
