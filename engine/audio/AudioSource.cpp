/*
 * Connects a component's life cycle on an entity to a voice, which holds the playback state; the
 * clip is also kept here, so clip() can return it without the audio lock.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"

namespace engine {

AudioSource::AudioSource() { AudioSystem::Instance().AttachToEngine(); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    clip_ = std::move(clip);
    voice_.SetClip(clip_);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source" +
                     (entity() ? " on \"" + entity()->name + "\"" : std::string()));
        return;
    }
    voice_.Play();
}

void AudioSource::OnEnable() {
    if (playOnAwake && AudioClip::IsAlive(clip_)) voice_.Play();
}

// Stop also rewinds, so a later OnEnable starts at the first frame.
void AudioSource::OnDisable() { voice_.Stop(); }

std::unique_ptr<Behaviour> AudioSource::Clone() const {
    auto copy = std::make_unique<AudioSource>();
    copy->SetEnabled(enabled());
    // The setter also hands the clip to the copy's own voice. Both sources share the clip object,
    // but the play position is not copied.
    copy->SetClip(clip_);
    copy->SetLoop(loop());
    copy->SetVolume(volume());
    copy->SetPitch(pitch());
    copy->SetMute(mute());
    copy->SetOutputAudioMixerGroup(outputAudioMixerGroup());
    copy->playOnAwake = playOnAwake;
    return copy;
}

}  // namespace engine
