#pragma once

#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "player/actions/BaseAction.h"

namespace engine {
class Entity;
class PointerEventData;
}  // namespace engine
namespace ViziVuzuza::Components {
class MeshComponent;
}

namespace ViziVuzuza::Actions {

// Dragging on a zone node (one with a tap zone, "object") pans the scene camera: the scene under
// the finger follows the finger, and the view never leaves the zone's bounds. One finger owns a
// drag from its press on the zone until the end of its drag.
class CameraZoneAction : public BaseAction {
public:
    bool isActive = false;
    bool dragging = false;
    bool eventAssigned = false;
    int pointerId = 0;
    engine::Vector3 cameraPressPosition;

    ~CameraZoneAction() override;

    void Start() override;
    void StopPlaying() override;

    void PointerDownEvent(engine::PointerEventData& e);
    void DragEvent(engine::PointerEventData& e);
    void DragEndEvent(engine::PointerEventData& e);

private:
    void Detach();
    // The entity the scene camera moves with; none without a scene camera.
    engine::Entity* CameraObject() const;

    engine::Handle<Components::MeshComponent> zone_;
};

}  // namespace ViziVuzuza::Actions
