#include "foundation/misc/ComponentExtensions.h"

engine::Entity* ComponentExtensions::PlaceCopy(engine::Transform& parent, const engine::Entity& prefab,
                                               engine::CloneMap& map) {
    engine::Entity* copy = engine::Entity::Clone(&prefab, nullptr, &map);
    engine::Transform& t = copy->transform();
    t.SetParent(&parent);
    t.SetLocalPosition(engine::Vector3::zero());
    t.SetLocalEulerAngles(engine::Vector3::zero());
    t.SetLocalScale(engine::Vector3::one());
    return copy;
}
