/*
 * Keeps a handle to the last sound started, so that the next Play or a Stop can end it.
 */
#include "player/minigames/SoundSlot.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "player/AudioManager.h"

namespace ViziVuzuza::Popups {

bool SoundSlot::Play(AudioManager* manager, const std::shared_ptr<engine::AudioClip>& clip) {
    Stop();
    if (!manager || !clip) return false;
    engine::AudioSource* source = manager->PlaySoundShot(clip, 1.0f, nullptr);
    source_ = engine::Handle<engine::AudioSource>(source);
    return source != nullptr;
}

void SoundSlot::Stop() {
    // The handle gives null when there is no source left to destroy, so repeated stops do nothing.
    if (engine::AudioSource* playing = source_.get()) engine::Object::Destroy(playing);
    source_ = {};
}

}  // namespace ViziVuzuza::Popups
