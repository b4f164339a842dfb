/*
 * Records an engine object's address, life and id, and later finds the transform it stands for.
 */
#include "foundation/tween/TweenTargetRef.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

void TweenTargetRef::SetObject(engine::Object* object) {
    address_ = object;
    // Holding the life record, not the object, lets the reference notice a destroy without keeping
    // the object alive.
    life_ = object->life();
    instanceId_ = object->GetInstanceID();
}

engine::Transform* TweenTargetRef::ResolveTransform() const {
    engine::Object* object = this->object();
    if (!object) return nullptr;
    if (auto* transform = dynamic_cast<engine::Transform*>(object)) return transform;
    if (auto* entity = dynamic_cast<engine::Entity*>(object)) return &entity->transform();
    if (auto* behaviour = dynamic_cast<engine::Behaviour*>(object))
        return behaviour->entity() ? &behaviour->transform() : nullptr;
    return nullptr;
}
