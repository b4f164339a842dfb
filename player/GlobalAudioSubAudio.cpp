/*
 * Carries one track from request to removal. Play creates a silent source and asks for the clip,
 * OnClip starts it with a fade-in and, unless it loops, an end timer, and Stop fades it out before
 * releasing the clip and destroying the entity. Callbacks hold handles rather than raw pointers,
 * because the track or its source may be gone when they run.
 */
#include "player/GlobalAudioSubAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "player/AudioManager.h"
#include "player/BookContext.h"
#include "player/Project.h"

namespace ViziVuzuza {

float GlobalAudio::SubAudio::Volume() const { return audioSource ? audioSource->volume() : 0.0f; }

void GlobalAudio::SubAudio::SetVolume(float value) {
    if (audioSource) audioSource->SetVolume(value);
}

AssetsManager* GlobalAudio::SubAudio::Assets() const { return assets_.get(); }

void GlobalAudio::SubAudio::Play(const std::string& key, bool loopTrack, float volume, float pitch,
                                 const std::string& tag) {
    audioKey = key;
    loop = loopTrack;
    audioTag = tag;
    AudioManager* audio = context ? context->audioManager : nullptr;
    // A volume of 0.8 under a tag volume of 0.5 fades up to 0.4; without an audio manager the
    // factor is 1.
    targetVolume_ = volume * (audio ? audio->VolumeByTag(tag) : 1.0f);
    audioSource = entity()->AddBehaviour<engine::AudioSource>();
    audioSource->playOnAwake = false;
    audioSource->SetVolume(0.0f);
    audioSource->SetLoop(loop);
    audioSource->SetPitch(pitch);
    paused = audio ? !audio->Get(tag) : false;

    AssetsManager* assets = context ? context->assetsManager : nullptr;
    if (!assets || !project) return;
    assets_ = engine::Handle<AssetsManager>(assets);
    engine::Handle<SubAudio> self(this);
    // Registered before the load is requested, so the callback is in place however soon the clip
    // arrives.
    assetRegister = assets->Register<engine::AudioClip>(project, key,
                                                        [self](const std::shared_ptr<engine::AudioClip>& clip) {
                                                            if (SubAudio* s = self.get()) s->OnClip(clip);
                                                        });
    assets->Load(std::vector<std::string>{key});
}

void GlobalAudio::SubAudio::OnClip(const std::shared_ptr<engine::AudioClip>& clip) {
    // A clip that arrives during the fade-out must not start the track again.
    if (!audioSource || stopping_) return;
    if (!clip) {
        audioSource->SetClip(nullptr);
        return;
    }
    // A repeated delivery is ignored, so there is no second fade-in or end timer.
    if (isPlaying) return;
    isPlaying = true;
    audioSource->SetClip(clip);
    audioSource->Play();
    // Started and then paused, so that SetPaused(false) has a paused source to resume.
    if (paused) audioSource->Pause();
    engine::AudioSource* source = audioSource;
    engine::Handle<engine::AudioSource> sourceHandle(source);
    Tween::Value(FadeTime)
        ->From(source->volume())
        ->To(targetVolume_)
        ->OnUpdate([sourceHandle](float v) {
            if (engine::AudioSource* s = sourceHandle.get()) s->SetVolume(v);
        })
        ->Target(this)
        ->Start();
    if (loop) return;
    // The clock of the track's end holds while its tag keeps it paused, so a track the reader
    // silenced does not count as heard.
    engine::Handle<SubAudio> self(this);
    endTimer_ = Tween::Delay(clip->length(), [self] {
                    SubAudio* s = self.get();
                    if (!s) return;
                    s->isPlaying = false;
                    // The callback may destroy this track, so it runs from a local copy and the
                    // handle is read again before Stop.
                    Completion done = s->onComplete;
                    if (done) done();
                    if ((s = self.get())) s->Stop();
                })
                    ->Target(this)
                    ->Start();
    if (paused) endTimer_->Pause();
}

void GlobalAudio::SubAudio::SetPaused(bool value) {
    paused = value;
    if (endTimer_) {
        if (value) endTimer_->Pause();
        else endTimer_->Unpause();
    }
    if (!audioSource) return;
    // The source's own state is checked so that a repeated call with the same value does not pause
    // or resume it twice.
    if (!value && !audioSource->isPlaying()) audioSource->UnPause();
    else if (value && audioSource->isPlaying()) audioSource->Pause();
}

void GlobalAudio::SubAudio::Stop() {
    if (stopping_) return;
    stopping_ = true;
    // Ends the fade-in and the end timer, which would otherwise work against the fade-out. It has
    // to come before the new tween, which has the same target.
    Tween::Stop(this);
    endTimer_ = nullptr;
    engine::Handle<SubAudio> self(this);
    auto finish = [self] {
        SubAudio* s = self.get();
        if (!s) return;
        s->isPlaying = false;
        if (s->audioSource) s->audioSource->Stop();
        if (AssetsManager* assets = s->Assets()) {
            // Unload needs the key, so the key is cleared only afterwards.
            if (!s->audioKey.empty()) assets->Unload(std::vector<std::string>{s->audioKey});
            assets->UnRegister(s->assetRegister);
        }
        s->audioKey.clear();
        s->assetRegister = nullptr;
        engine::Object::Destroy(s->entity());
    };
    engine::Handle<engine::AudioSource> sourceHandle(audioSource);
    // Starts from the present volume: a track stopped at 0.2 during its fade-in goes down from 0.2
    // without a jump.
    Tween::Value(FadeTime)
        ->From(Volume())
        ->To(0.0f)
        ->OnUpdate([sourceHandle](float v) {
            if (engine::AudioSource* s = sourceHandle.get()) s->SetVolume(v);
        })
        ->OnComplete(finish)
        ->Target(this)
        ->Start();
}

// After a finished Stop the registration is already null and is not removed twice; a track
// destroyed earlier drops it here.
void GlobalAudio::SubAudio::OnDestroy() {
    Tween::Stop(this);
    endTimer_ = nullptr;
    isPlaying = false;
    // The book's release of every asset takes the clip back when the track goes with the book.
    if (AssetsManager* assets = Assets(); assets && assetRegister) assets->UnRegister(assetRegister);
    assetRegister = nullptr;
}

}  // namespace ViziVuzuza
