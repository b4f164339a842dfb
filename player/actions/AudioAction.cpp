/*
 * Plays a sound by one of three routes chosen in Start: a project-wide track in GlobalAudio, the
 * audio component of the target node, or a source of its own created under the scene. Subscribe
 * connects the action to its clip and to changes of its tag, and the destructor undoes both. For
 * the two local routes, playing and paused hold the state, and Update watches the source to find
 * the end and complete the action; a global track reports its end through a callback. Pausing by
 * scene and by tag meets in PauseAudio and UnpauseAudio.
 */
#include "player/actions/AudioAction.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/AudioManager.h"
#include "player/GlobalAudio.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/components/AudioComponent.h"

namespace ViziVuzuza::Actions {

namespace {

// A lost node and a node without a component both give null, so callers need one test.
Components::AudioComponent* AudioOf(const engine::Handle<Node>& node) {
    const Node* n = node.get();
    return n ? n->audioComponent : nullptr;
}

}  // namespace

AudioAction::AudioAction() = default;

AudioAction::~AudioAction() {
    // The manager is reached through a handle because it may be gone before the action.
    if (AudioManager* manager = audioManager_.get(); manager && tagToken_) manager->onChange.Remove(tagToken_);
    if (AssetsManager* assets = assets_.get(); assets && clipSubscription_) assets->UnRegister(clipSubscription_);
    if (engine::Entity* go = audioGo.get()) engine::Object::Destroy(go);
}

void AudioAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    loop = HashtableExtensions::GetBool(data, "loop", false);
    singleton = HashtableExtensions::GetBool(data, "singleton", false);
    global = HashtableExtensions::GetBool(data, "global", false);
    tag = HashtableExtensions::GetString(data, "tag");
    volume_ = 1.0f;
    if (TablePtr audio = HashtableExtensions::GetTable(data, "audio")) {
        audioKey = HashtableExtensions::GetString(*audio, "key");
        TablePtr locales = HashtableExtensions::GetTable(*audio, "locales");
        // A string "key" in the entry of the current locale replaces the general one: with "hello"
        // in general and "bonjour" under "fr", the locale "fr" plays "bonjour". A locale without
        // an entry keeps "hello".
        TablePtr entry = locales && context ? HashtableExtensions::GetTable(*locales, context->locale) : nullptr;
        if (const Value* key = entry ? entry->Get("key") : nullptr)
            if (const std::string* s = key->TryGet<std::string>()) audioKey = *s;
    }
    Subscribe();
}

void AudioAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    if (const auto* other = dynamic_cast<const AudioAction*>(&action)) {
        static_cast<AudioActionSettings&>(*this) = *other;
        // Subscriptions are not part of the copied settings, so the copy makes its own, with its
        // own handle in the callbacks.
        Subscribe();
    }
}

void AudioAction::Subscribe() {
    if (!context) return;
    // Clip and tag are handled separately, and a subscription already held is not made again, so
    // calling this twice is harmless.
    if (!audioKey.empty() && context->assetsManager && scene && !clipSubscription_) {
        assets_ = engine::Handle<AssetsManager>(context->assetsManager);
        const ActionHandle self = handle();
        clipSubscription_ = context->assetsManager->Register<engine::AudioClip>(
            scene, audioKey, [self](const std::shared_ptr<engine::AudioClip>& clip) {
                if (auto* action = static_cast<AudioAction*>(self.get())) action->OnClip(clip);
            });
    }
    // The background track follows its tag inside GlobalAudio.
    if (!global && context->audioManager && !tagToken_) {
        audioManager_ = engine::Handle<AudioManager>(context->audioManager);
        const ActionHandle self = handle();
        tagToken_ = context->audioManager->onChange.Add([self](const std::string& changed, bool on) {
            if (auto* action = static_cast<AudioAction*>(self.get())) action->OnTagStateChange(changed, on);
        });
    }
}

void AudioAction::OnClip(const std::shared_ptr<engine::AudioClip>& clip) {
    audioClip = clip;
    // A clip delivered while a source exists is passed on to it; otherwise Start picks up the
    // stored one.
    if (engine::AudioSource* source = audioSource.get()) source->SetClip(clip);
}

GlobalAudio* AudioAction::globalAudio() const { return project ? GlobalAudio::ForProject(*project) : nullptr; }

bool AudioAction::TagOn() const {
    const AudioManager* manager = context ? context->audioManager : nullptr;
    // Without a manager a tag counts as on, with a volume of 1.
    return !manager || manager->Get(tag);
}

float AudioAction::TagVolume() const {
    const AudioManager* manager = context ? context->audioManager : nullptr;
    return manager ? manager->VolumeByTag(tag) : 1.0f;
}

bool AudioAction::ScenePaused() const { return scene && scene->IsPaused(); }

engine::AudioSource* AudioAction::PlayedSource() const {
    // The node's component comes first, in the same order as in Start.
    if (Components::AudioComponent* audio = AudioOf(targetNode)) return audio->audioSource;
    return engine::AudioClip::IsAlive(audioClip) ? audioSource.get() : nullptr;
}

void AudioAction::SetVolume(float value) {
    if (value == volume_) return;
    // Stored even when nothing plays, for the next Start. The live source gets the product with
    // the tag's volume: 0.5 with a tag at 0.8 gives 0.4.
    volume_ = value;
    const float factor = TagVolume();
    if (playing) {
        if (engine::AudioSource* own = audioSource.get()) own->SetVolume(factor * value);
        if (Components::AudioComponent* audio = AudioOf(targetNode); audio && audio->audioSource)
            audio->audioSource->SetVolume(factor * value);
    }
    if (GlobalAudio::SubAudio* track = globalSubAudio.get(); track && track->IsPlaying()) track->SetVolume(value * factor);
}

void AudioAction::Start() {
    Scope scope;
    if (singleton && scene) {
        for (BaseAction* other : scene->allSceneActions) {
            auto* sound = dynamic_cast<AudioAction*>(other);
            if (sound && sound != this && !sound->destroyed() && sound->singleton) sound->Stop();
        }
        // Stopping the others runs their "Stop" relations, which may have destroyed this action.
        if (destroyed()) return;
    }

    if (global) {
        std::string key = audioKey;
        float volume = volume_;
        float pitch = 1.0f;
        if (Components::AudioComponent* audio = AudioOf(targetNode)) {
            key = audio->audioKey;
            // The component's volume is scaled by the action's: 0.8 and 0.5 give 0.4.
            volume = audio->volume * volume_;
            pitch = audio->pitch;
        }
        if (!key.empty())
            if (GlobalAudio* player = globalAudio()) {
                const ActionHandle self = handle();
                globalSubAudio = engine::Handle<GlobalAudio::SubAudio>(player->Play(key, loop, volume, pitch, tag, [self] {
                    if (BaseAction* action = self.get()) action->Complete();
                }));
            }
        BaseAction::Start();
        return;
    }

    if (Components::AudioComponent* audio = AudioOf(targetNode)) {
        // Remembers the node that was really started, so StopPlaying stops that one even if
        // targetNode has changed since.
        audioNode = targetNode;
        audio->Play(loop, volume_);
        hwPlaying = false;
        playing = true;
    } else if (engine::AudioClip::IsAlive(audioClip) && scene) {
        engine::AudioSource* source = audioSource.get();
        if (source) {
            source->Stop();
        } else {
            engine::Entity* go = engine::Entity::Create("audio", scene->entity());
            source = go->AddBehaviour<engine::AudioSource>();
            // Playback is started explicitly below, once clip, loop and volume are set.
            source->playOnAwake = false;
            if (context)
                source->SetOutputAudioMixerGroup(scene->type == Scene::Type::Popup ? context->popupAudioGroup
                                                                                   : context->sceneAudioGroup);
            audioGo = engine::Handle<engine::Entity>(go);
            audioSource = engine::Handle<engine::AudioSource>(source);
        }
        source->SetClip(audioClip);
        source->SetLoop(loop);
        source->SetTimeSamples(0);
        source->SetVolume(volume_ * TagVolume());
        source->Play();
        hwPlaying = false;
        playing = true;
    }

    paused = false;
    // Runs after playing is set and paused cleared, because PauseAudio does nothing otherwise. A
    // sound whose tag is off, or whose scene is paused, thus starts in the paused state and can be
    // resumed later.
    if (!TagOn())
        OnTagStateChange(tag, false);
    else if (ScenePaused())
        PauseAudio();
    BaseAction::Start();
    // With no component and no live clip there is no end to wait for, so the action completes at
    // once.
    if (!destroyed() && !playing) Complete();
}

void AudioAction::Update() {
    // A paused source also reports that it is not playing, so it must not reach the test for the
    // end.
    if (!playing || paused) return;
    engine::AudioSource* source = PlayedSource();
    if (!source) return;
    // Stays true once the source has been seen playing past sample 0. Until then, a clip with some
    // length resting at sample 0 counts as not begun rather than finished; a clip of zero length
    // gets no such grace and ends here.
    if (!hwPlaying) hwPlaying = source->isPlaying() && source->timeSamples() != 0;
    const std::shared_ptr<engine::AudioClip>& clip = source->clip();
    const bool notBegun = clip && !hwPlaying && source->timeSamples() == 0 && clip->length() != 0.0f;
    if (source->isPlaying() || notBegun) return;
    hwPlaying = false;
    // Cleared before Complete, whose relations may start this action again; clearing afterwards
    // would wipe out the new run's state.
    playing = false;
    Complete();
}

void AudioAction::Stop() {
    // Read first, because StopPlaying clears the flag that decides whether the "Stop" relations
    // run.
    const bool wasPlaying = playing;
    if (global)
        if (GlobalAudio* player = globalAudio()) player->Stop();
    StopPlaying();
    if (wasPlaying) InvokeRelations("Stop");
}

void AudioAction::StopPlaying() {
    hwPlaying = false;
    playing = false;
    paused = false;
    if (Components::AudioComponent* audio = AudioOf(audioNode)) audio->Stop();
    audioNode = engine::Handle<Node>();
    // Tweens aimed at the source end before its entity is destroyed.
    if (engine::AudioSource* source = audioSource.get()) Tween::Stop(Tween::TargetRef(source));
    if (engine::Entity* go = audioGo.get()) engine::Object::Destroy(go);
    audioGo = engine::Handle<engine::Entity>();
    audioSource = engine::Handle<engine::AudioSource>();
}

void AudioAction::ResetAction() {
    BaseAction::ResetAction();
    hwPlaying = false;
    playing = false;
    paused = false;
    // playing is already false, so the component's volume is stored without touching the node's
    // source.
    if (Components::AudioComponent* audio = AudioOf(targetNode)) SetVolume(audio->volume);
}

void AudioAction::Pause() {
    BaseAction::Pause();
    // A global track is not paused along with the action.
    if (!global) PauseAudio();
}

void AudioAction::Unpause() {
    BaseAction::Unpause();
    if (!global) UnpauseAudio();
}

// A node's sound is paused through its component, so the component's clock (and a karaoke
// following it) holds too instead of reading the pause as the end.
void AudioAction::PauseAudio() {
    if (!playing || paused) return;
    if (Components::AudioComponent* audio = AudioOf(targetNode))
        audio->Pause();
    else if (engine::AudioSource* source = PlayedSource())
        source->Pause();
    paused = true;
}

void AudioAction::UnpauseAudio() {
    // While the tag is off the request is ignored and the sound stays paused.
    if (!playing || !paused || !TagOn()) return;
    if (Components::AudioComponent* audio = AudioOf(targetNode))
        audio->UnPause();
    else if (engine::AudioSource* source = PlayedSource())
        source->UnPause();
    paused = false;
}

void AudioAction::OnTagStateChange(const std::string& changedTag, bool value) {
    // In a paused scene even a tag being switched on cannot resume the sound; that is left to
    // Unpause.
    if (ScenePaused()) {
        PauseAudio();
        return;
    }
    if (!playing || changedTag != tag) return;
    if (value)
        UnpauseAudio();
    else
        PauseAudio();
}

}  // namespace ViziVuzuza::Actions
