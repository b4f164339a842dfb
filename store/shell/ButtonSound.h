#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class AudioClip;
}

// A button's click, at the sound-effect volume of the store settings wherever the shell runs
// (the single-book shell too), full volume when there are none. It plays on `parent`'s object when
// set (so it is not cut off when the button itself goes), else on its own.
class ButtonSound : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    std::shared_ptr<engine::AudioClip> audioClip;
    engine::Behaviour* parent = nullptr;

    void OnPointerClick(engine::PointerEventData&) override { Play(); }
    void Play();
    static float Volume();
};
