/*
 * Plays sounds through an entity's own audio sources, reusing an idle one before attaching
 * another, and places clones of a prefab under a parent transform for the CreateInstance
 * templates.
 */
#include "foundation/misc/ComponentExtensions.h"

#include "engine/audio/AudioSource.h"

engine::AudioSource* ComponentExtensions::PlaySound(const engine::Behaviour* component,
                                                    const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    if (!engine::AudioClip::IsAlive(clip) || !component || !component->entity()) return nullptr;
    engine::Entity* entity = component->entity();
    engine::AudioSource* source = nullptr;
    for (engine::AudioSource* candidate : entity->GetBehaviours<engine::AudioSource>()) {
        if (!candidate->isPlaying()) {
            source = candidate;
            break;
        }
    }
    if (!source) {
        source = entity->AddBehaviour<engine::AudioSource>();
        source->playOnAwake = false;
    }
    source->SetClip(clip);
    source->SetVolume(volume);
    source->Play();
    return source;
}

engine::Entity* ComponentExtensions::PlaceCopy(engine::Transform& parent, const engine::Entity& prefab,
                                               engine::CloneMap& map) {
    // The clone fills map, which CreateInstance then searches for the copy's counterpart of a
    // behaviour or transform template.
    engine::Entity* copy = engine::Entity::Clone(&prefab, nullptr, &map);
    engine::Transform& t = copy->transform();
    // The parent is set first so that the resets below are relative to it and overwrite whatever
    // local values the move left.
    t.SetParent(&parent);
    t.SetLocalPosition(engine::Vector3::zero());
    t.SetLocalEulerAngles(engine::Vector3::zero());
    t.SetLocalScale(engine::Vector3::one());
    return copy;
}
