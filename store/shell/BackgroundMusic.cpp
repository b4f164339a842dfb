/*
 * Loops one clip whose loudness is the product of maxVolume, the setting, and volume, the fade.
 * Play makes and silences the source on its first call, and Play and Stop both hand over to
 * FadeTo.
 */
#include "store/shell/BackgroundMusic.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "foundation/tween/Tween.h"
#include "store/Preferences.h"

// Both the fade and the subscription call back into this object, so they end here.
void BackgroundMusic::OnDestroy() {
    Tween::Stop(TweenTargetRef(this));
    volumeSubscription_.Reset();
}

void BackgroundMusic::ApplyVolume() {
    if (audioSource) audioSource->SetVolume(maxVolume * volume);
}

void BackgroundMusic::Play() {
    if (!audioSource) {
        audioSource = entity()->AddBehaviour<engine::AudioSource>();
        audioSource->playOnAwake = false;
        audioSource->SetClip(audioClip);
        audioSource->SetLoop(true);
        audioSource->SetVolume(0);
        if (preferences)
            volumeSubscription_ = preferences->onAudioVolumeChange.Subscribe([this] {
                maxVolume = preferences->MusicVolume();
                ApplyVolume();
            });
    }
    if (preferences) maxVolume = preferences->MusicVolume();
    // A source still fading out is left running: called at fade 0.4, Play climbs from 0.4 instead
    // of restarting the clip from silence.
    if (!audioSource->isPlaying()) {
        volume = 0;
        audioSource->SetVolume(0);
        audioSource->Play();
    }
    FadeTo(1, false);
}

void BackgroundMusic::Stop() {
    if (!audioSource) return;
    FadeTo(0, true);
}

void BackgroundMusic::FadeTo(float target, bool stopAtEnd) {
    // The previous fade must end first, or two tweens would write volume in turn.
    Tween::Stop(TweenTargetRef(this));
    auto tween = Tween::Value(kFadeTime)->From(volume)->To(target)->OnUpdate([this](float v) {
        volume = v;
        ApplyVolume();
    });
    tween->Ease(Tween::EaseType::linear)
        ->Target(TweenTargetRef(this))
        ->OnComplete([this, stopAtEnd] {
            if (stopAtEnd && audioSource) audioSource->Stop();
        })
        ->Start();
}
