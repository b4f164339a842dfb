#pragma once

#include <functional>
#include <memory>

#include "engine/core/Handle.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace ViziVuzuza {
class AudioManager;
}

namespace ViziVuzuza::Popups {

// One kind of sound a game object plays (a pick, a match, a flip): a new one ends the one before,
// so an object never plays two sounds of a kind at once.
class SoundSlot {
public:
    // Plays the clip as a one-shot sound when there is a clip and a manager; returns whether it
    // plays. The sound before it in this slot ends first either way.
    bool Play(AudioManager* manager, const std::shared_ptr<engine::AudioClip>& clip);
    // Ends the sound of this slot, if it still plays.
    void Stop();
    engine::AudioSource* source() const { return source_.get(); }

private:
    engine::Handle<engine::AudioSource> source_;
};

}  // namespace ViziVuzuza::Popups
