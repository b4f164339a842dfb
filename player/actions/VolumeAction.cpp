/*
 * Finds the audio action by id and tweens its volume from the present value to the set one. The
 * stored tween is the running fade: a new Start or StopPlaying ends it, and completion clears it.
 */
#include "player/actions/VolumeAction.h"

#include "foundation/data/HashtableExtensions.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/actions/AudioAction.h"

namespace ViziVuzuza::Actions {

VolumeAction::~VolumeAction() {
    // The fade calls back into this action; it must not outlive it.
    if (tween) tween->Stop();
}

void VolumeAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    soundActionId = HashtableExtensions::GetInt(data, "action", -1);
    volume = HashtableExtensions::GetFloat(data, "volume", 1.0f);
}

void VolumeAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    if (const auto* other = dynamic_cast<const VolumeAction*>(&action))
        static_cast<VolumeActionSettings&>(*this) = *other;
}

void VolumeAction::StopPlaying() {
    if (!tween) return;
    std::shared_ptr<Tween::Base> running = std::move(tween);
    running->Stop();
}

void VolumeAction::Start() {
    Scope scope;
    StopPlaying();
    BaseAction::Start();
    // A negative id, or one that is not an audio action, ends here without "Complete".
    if (destroyed() || soundActionId < 0 || !project) return;
    auto* sound = dynamic_cast<AudioAction*>(project->references.GetAction(soundActionId));
    if (!sound) return;
    if (time <= 0.0f) {
        sound->SetVolume(volume);
        Complete();
        return;
    }
    const ActionHandle target = sound->handle();
    // Fading from 1 to 0.2 over 4 seconds passes 0.6 after 2 seconds. The sound is reached by
    // handle because it may go away during the fade.
    auto fade = Tween::Value(time, 0.0f)->From(sound->Volume())->To(volume)->OnUpdate([target](float v) {
        if (auto* audio = static_cast<AudioAction*>(target.get())) audio->SetVolume(v);
    });
    fade->Ease(Tween::EaseType::linear);
    fade->Target(Tween::TargetRef::Opaque(sound));
    if (scene) fade->Tags({scene->tweenSceneTag});
    fade->OnComplete([this] {
        // Cleared before Complete, so a fade restarted by a relation keeps its own pointer.
        tween = nullptr;
        if (!destroyed()) Complete();
    });
    if (scene && scene->IsPaused()) fade->Pause();
    tween = fade;
    fade->Start();
}

}  // namespace ViziVuzuza::Actions
