#include "player/actions/CameraZoneAction.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/components/TapZoneComponent.h"

namespace ViziVuzuza::Actions {

namespace {

// Below the lower end gives the lower end, above the upper end the upper end; a range turned
// inside out (a zone smaller than the view) gives one of its ends.
float Clamp(float value, float low, float high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

}  // namespace

CameraZoneAction::~CameraZoneAction() { Detach(); }

void CameraZoneAction::Start() {
    InvokeRelations("Start");
    Node* node = targetNode.get();
    if (!node || !node->tapZoneComponent) return;
    if (!eventAssigned) {
        Components::MeshComponent* mesh = node->tapZoneComponent;
        const ActionHandle self = handle();
        auto call = [self](void (CameraZoneAction::*handler)(engine::PointerEventData&)) {
            return [self, handler](engine::PointerEventData& e) {
                if (auto* zone = static_cast<CameraZoneAction*>(self.get())) (zone->*handler)(e);
            };
        };
        mesh->AddEvent(engine::EventTriggerType::PointerDown, this, call(&CameraZoneAction::PointerDownEvent));
        mesh->AddEvent(engine::EventTriggerType::Drag, this, call(&CameraZoneAction::DragEvent));
        mesh->AddEvent(engine::EventTriggerType::EndDrag, this, call(&CameraZoneAction::DragEndEvent));
        zone_ = mesh;
        eventAssigned = true;
    }
    isActive = true;
}

void CameraZoneAction::StopPlaying() {
    isActive = false;
    // A press that never became a drag has no end of drag; the next visit starts afresh.
    dragging = false;
    Detach();
}

void CameraZoneAction::Detach() {
    if (!eventAssigned) return;
    if (Components::MeshComponent* mesh = zone_.get()) {
        mesh->RemoveEvent(engine::EventTriggerType::PointerDown, this);
        mesh->RemoveEvent(engine::EventTriggerType::Drag, this);
        mesh->RemoveEvent(engine::EventTriggerType::EndDrag, this);
    }
    zone_.reset();
    eventAssigned = false;
}

engine::Entity* CameraZoneAction::CameraObject() const {
    return scene && scene->sceneCamera ? scene->sceneCamera->entity() : nullptr;
}

void CameraZoneAction::PointerDownEvent(engine::PointerEventData& e) {
    // Another finger is ignored while one drags. The owning finger pressing again means its last
    // press ended without a drag (a tap): this press starts the drag from where the camera is now.
    if (!isActive || (dragging && e.pointerId != pointerId)) return;
    engine::Entity* camera = CameraObject();
    if (!camera) return;
    cameraPressPosition = camera->transform().position();
    pointerId = e.pointerId;
    dragging = true;
}

void CameraZoneAction::DragEvent(engine::PointerEventData& e) {
    if (!isActive || !dragging || e.pointerId != pointerId) return;
    engine::Camera* view = e.pressEventCamera();
    engine::Entity* cameraObject = CameraObject();
    Components::MeshComponent* mesh = zone_.get();
    engine::Collider* collider = mesh ? mesh->meshCollider : nullptr;
    if (!view || !cameraObject || !collider) return;

    const engine::Vector3 a = view->ScreenToWorldPoint(engine::Vector3(e.pressPosition.x, e.pressPosition.y, 0.0f));
    const engine::Vector3 b = view->ScreenToWorldPoint(engine::Vector3(e.position.x, e.position.y, 0.0f));
    const engine::Vector3 corner = view->ViewportToWorldPoint(engine::Vector3(0.0f, 0.0f, 0.0f));
    const engine::Vector3 viewPosition = view->entity()->transform().position();
    const float halfWidth = std::fabs(corner.x - viewPosition.x);
    const float halfHeight = std::fabs(corner.y - viewPosition.y);
    const engine::Bounds& bounds = collider->bounds();
    const engine::Vector3 min = bounds.min(), max = bounds.max();

    cameraObject->transform().SetPosition(
        engine::Vector3(Clamp(a.x + cameraPressPosition.x - b.x, min.x + halfWidth, max.x - halfWidth),
                        Clamp(a.y + cameraPressPosition.y - b.y, min.y + halfHeight, max.y - halfHeight),
                        a.z + cameraPressPosition.z - b.z));
}

void CameraZoneAction::DragEndEvent(engine::PointerEventData& e) {
    if (!isActive || !dragging || e.pointerId != pointerId) return;
    dragging = false;
}

}  // namespace ViziVuzuza::Actions
