#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "foundation/tween/Tween.h"

void Tween::TargetRef::SetObject(engine::Object* object) {
    address_ = object;
    object_ = object;
    instanceId_ = object->GetInstanceID();
}

engine::Transform* Tween::TargetRef::ResolveTransform() const {
    engine::Object* object = object_.get();
    if (!object) return nullptr;
    if (auto* transform = dynamic_cast<engine::Transform*>(object)) return transform;
    if (auto* entity = dynamic_cast<engine::Entity*>(object)) return &entity->transform();
    if (auto* behaviour = dynamic_cast<engine::Behaviour*>(object))
        return behaviour->entity() ? &behaviour->transform() : nullptr;
    return nullptr;
}
