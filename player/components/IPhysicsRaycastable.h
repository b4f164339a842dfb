#pragma once

namespace ViziVuzuza {
class Scene;
}

namespace ViziVuzuza::Components {

// What the scene's touch raycaster may report: a target that belongs to a scene and wins a touch
// over others by its sorting order (higher is nearer the viewer).
class IPhysicsRaycastable {
public:
    virtual ~IPhysicsRaycastable() = default;
    virtual Scene* GetScene() const = 0;
    virtual int GetSortingOrder() const = 0;
};

}  // namespace ViziVuzuza::Components
