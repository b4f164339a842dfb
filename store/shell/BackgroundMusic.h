#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
namespace BookStore {
class Preferences;
}

// The store's music: it loops, fades in over 0.5 s when it starts and out before it stops, and
// always plays at the music volume setting times the fade (a change of the setting applies at once).
class BackgroundMusic : public engine::Behaviour {
public:
    static constexpr float kFadeTime = 0.5f;

    std::shared_ptr<engine::AudioClip> audioClip;
    BookStore::Preferences* preferences = nullptr;  // gives the music volume
    engine::AudioSource* audioSource = nullptr;     // made on the first Play
    float maxVolume = 1.0f;  // the music volume setting
    float volume = 1.0f;     // the fade

    void Play();
    void Stop();
    void OnDestroy() override;

private:
    void ApplyVolume();
    void FadeTo(float target, bool stopAtEnd);

    engine::EventSubscription volumeSubscription_;  // made once, kept for the music's life
};
