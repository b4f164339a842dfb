/*
 * Keeps one background track per project and swaps it on request. ForProject finds or makes the
 * child object, then Initialize subscribes to tag changes. Play replaces the current SubAudio, and
 * from then on tag changes reach only the track held in currentAudio.
 */
#include "player/GlobalAudio.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "player/AudioManager.h"
#include "player/GlobalAudioSubAudio.h"
#include "player/BookContext.h"
#include "player/Project.h"

namespace ViziVuzuza {

GlobalAudio* GlobalAudio::ForProject(Project& project) {
    engine::Entity* root = project.entity();
    for (int i = 0; i < root->childCount(); ++i) {
        engine::Entity* child = root->GetChild(i);
        // An object already marked for destruction is passed over, so a new track is not started
        // on something about to go.
        if (child->name != ObjectName || child->destroyPending()) continue;
        if (GlobalAudio* existing = child->GetBehaviour<GlobalAudio>()) return existing;
    }
    engine::Entity* object = engine::Entity::Create(ObjectName, root);
    GlobalAudio* global = object->AddBehaviour<GlobalAudio>();
    // Context must be set before Initialize, which returns without subscribing when it finds none.
    global->context = project.context;
    global->project = &project;
    global->Initialize();
    return global;
}

void GlobalAudio::Initialize() {
    // A non-zero id means already subscribed, so a repeated call adds no second listener.
    if (tagListener_ || !context || !context->audioManager) return;
    audioManager_ = engine::Handle<AudioManager>(context->audioManager);
    engine::Handle<GlobalAudio> self(this);
    tagListener_ = context->audioManager->onChange.Add([self](const std::string& tag, bool value) {
        if (GlobalAudio* g = self.get()) g->OnTagStateChange(tag, value);
    });
}

GlobalAudio::SubAudio* GlobalAudio::Play(const std::string& key, bool loop, float volume, float pitch,
                                         const std::string& tag, Completion onComplete) {
    // Only the key is compared: while it plays, the new loop, volume, pitch, tag and onComplete
    // are ignored.
    if (SubAudio* current = currentAudio.get(); current && current->IsPlaying() && current->audioKey == key)
        return current;
    Stop();
    engine::Entity* object = engine::Entity::Create(key, entity());
    object->transform().SetLocalPosition({0, 0, 0});
    object->transform().SetLocalScale({1, 1, 1});
    SubAudio* track = object->AddBehaviour<SubAudio>();
    track->context = context;
    track->project = project;
    track->onComplete = std::move(onComplete);
    currentAudio = engine::Handle<SubAudio>(track);
    track->Play(key, loop, volume, pitch, tag);
    return track;
}

void GlobalAudio::Stop() {
    SubAudio* current = currentAudio.get();
    // Forgotten before it stops, so Play can set a new track while the old one fades out by
    // itself.
    currentAudio = nullptr;
    if (current) current->Stop();
}

void GlobalAudio::OnTagStateChange(const std::string& tag, bool value) {
    SubAudio* current = currentAudio.get();
    // Tag states are kept trimmed and lower-cased, so the track follows its tag however a button
    // spells it.
    if (!current || AudioManager::Normalize(current->audioTag) != AudioManager::Normalize(tag)) return;
    // The value is the tag's on state, so false pauses.
    current->SetPaused(!value);
}

void GlobalAudio::OnDestroy() {
    if (AudioManager* audio = audioManager_.get(); audio && tagListener_) audio->onChange.Remove(tagListener_);
    tagListener_ = 0;
}

}  // namespace ViziVuzuza
