#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/EventInterfaces.h"
#include "player/minigames/SoundSlot.h"

namespace ViziVuzuza::Popups::Pipe {

class Pipe;

// One tile of the tile-rotation puzzle: a tap turns it a quarter turn until it stands upright.
class Piece : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    Pipe* pipe = nullptr;
    bool isStatic = false;   // fixed in place: never turns, always upright
    bool inAnimate = false;  // a turn is running
    bool valid = false;      // a tap has turned it upright; it takes no more taps
    SoundSlot rotationAudioSource;
    SoundSlot matchAudioSource;

    // Upright: the local z angle, rounded, within a degree of 0 (358, 359, 0, 1; 360 too).
    bool IsValid() const;
    // The turn a tap starts; what OnPointerClick does for a tap the board accepts.
    void Turn();

    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnDisable() override;
};

}  // namespace ViziVuzuza::Popups::Pipe
