#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class AudioClip;
}

// A button's own click sound as scenes set it up. The shell plays its one click sound for every
// press (ButtonController), so a click here does nothing.
class BtnSound : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    std::shared_ptr<engine::AudioClip> clickSound;

    void OnPointerClick(engine::PointerEventData&) override {}
};
