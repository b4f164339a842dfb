#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "foundation/data/Value.h"

namespace ViziVuzuza {

namespace Components {
class AudioComponent;
class BaseComponent;
class ButtonComponent;
class CameraComponent;
class FrameAnimationComponent;
class KaraokeComponent;
class MaskComponent;
class MazeComponent;
class MeshComponent;
class NodeDrawable;
class ParticlesComponent;
class TapZoneComponent;
}  // namespace Components

class BookContext;
class Player;
class Project;
class Scene;

// The base of every book object (project, scene, node, player): an engine behaviour on its own
// entity, parented like the record it was built from.
class BaseBehaviour : public engine::Behaviour {
public:
    // Node levels a book may nest; a deeper subtree is refused with a log line and the rest of
    // the book is built.
    static constexpr int MaxNodeDepth = 64;

    int32_t id = 0;  // record "id"
    Player* player = nullptr;  // the controller, for the host's side; the tree and kinds use `context`
    BookContext* context = nullptr;  // what the book's objects and kinds reach the book's services by
    Project* project = nullptr;
    Scene* scene = nullptr;  // a scene's own is itself
    BaseBehaviour* parent = nullptr;
    std::vector<BaseBehaviour*> children;              // built from the record, in record order
    // Run-time copies (instantiate actions); destroyed on every reset. Weak: a copy may go earlier.
    std::vector<engine::Handle<BaseBehaviour>> instantiatedChildren;
    // Shortcuts the component factory sets.
    Components::MeshComponent* meshComponent = nullptr;
    Components::NodeDrawable* drawable = nullptr;  // the mesh component's face the tree drives
    Components::CameraComponent* cameraComponent = nullptr;
    Components::FrameAnimationComponent* frameAnimationComponent = nullptr;
    Components::AudioComponent* audioComponent = nullptr;
    Components::KaraokeComponent* karaokeComponent = nullptr;
    Components::ParticlesComponent* particlesComponent = nullptr;
    Components::TapZoneComponent* tapZoneComponent = nullptr;
    Components::ButtonComponent* buttonComponent = nullptr;
    Components::MazeComponent* mazeComponent = nullptr;
    Components::MaskComponent* maskComponent = nullptr;
    std::vector<Components::BaseComponent*> components;  // in build order
    TablePtr data;                                        // the object's record
    engine::Vector3 localRotation_;                       // record convention, degrees

    // Back to the record state: transform, components, children, run-time copies.
    virtual void Reset();
    // The components (component factory), then the child nodes.
    virtual void Initialize();

    const engine::Vector3& localRotation() const { return localRotation_; }
    // Stores the record-convention angles and turns the entity accordingly.
    void SetLocalRotation(const engine::Vector3& degrees);

    // Builds one child object and its whole subtree from a record, under this object.
    template <class T>
    T* CreateChild(const TablePtr& record) {
        static_assert(std::is_base_of_v<BaseBehaviour, T>);
        return static_cast<T*>(BuildChild(record, std::make_unique<T>(), T::ClassName, std::is_same_v<T, Scene>));
    }

    // Every descendant, depth first in pre-order (a child, its subtree, the next child). Run-time
    // copies are not visited.
    template <class F>
    void ChildrenEnumerator(F&& visit) const {
        for (BaseBehaviour* child : children) {
            if (!child) continue;
            visit(child);
            child->ChildrenEnumerator(visit);
        }
    }

    // Node levels above this object (0 for scenes and the project).
    int nestingDepth() const { return nestingDepth_; }

protected:
    BaseBehaviour* BuildChild(const TablePtr& record, std::unique_ptr<BaseBehaviour> child, std::string_view className,
                              bool startInactive);
    void BuildComponents(const Hashtable& componentsTable);
    void BuildChildNodes(const ArrayList& nodes);

private:
    int nestingDepth_ = 0;
};

}  // namespace ViziVuzuza
