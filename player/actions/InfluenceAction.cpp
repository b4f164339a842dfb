/*
 * Links touch on a node to the transform actions named by its "Update" relations. Start attaches
 * either a click listener (move) or an InfluenceRotator behaviour (spin), and StopPlaying detaches
 * whichever is there. A tap becomes a point on the node's plane, and SetMovePosition rewrites and
 * starts the linked transforms towards it. For spin, Start gathers their tweens without letting
 * them run, and UpdateSpinProgress sets them all to one progress value.
 */
#include "player/actions/InfluenceAction.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/actions/InfluenceRotator.h"
#include "player/actions/TransformAction.h"
#include "player/components/MeshComponent.h"

namespace ViziVuzuza::Actions {

// In a destructor this runs this class's own version, which releases the listener, the wheel and
// the collider hold.
InfluenceAction::~InfluenceAction() { StopPlaying(); }

void InfluenceAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    const std::string kind = HashtableExtensions::GetString(data, "influence_type");
    // An unknown or missing kind leaves the type as it is, by default Spin.
    if (kind == "spin")
        type = Type::Spin;
    else if (kind == "move")
        type = Type::Move;
    friction = HashtableExtensions::GetFloat(data, "friction", 0.0f);
    sleepVelocity = HashtableExtensions::GetFloat(data, "sleep_velocity", 0.0f);
    maxVelocity = HashtableExtensions::GetFloat(data, "max_velocity", 0.0f);
    minVelocity = HashtableExtensions::GetFloat(data, "min_velocity", 0.0f);
    minForStop = HashtableExtensions::GetFloat(data, "min_for_stop", 0.0f);
    banRotation = HashtableExtensions::GetBool(data, "ban_rotation", false);
    banX = HashtableExtensions::GetBool(data, "ban_x", false);
    banY = HashtableExtensions::GetBool(data, "ban_y", false);
}

// Relations with another exit point, or whose target is no transform action, are left out. The
// pointers are plain, so gather them afresh for each use instead of keeping them.
std::vector<TransformAction*> InfluenceAction::LinkedTransforms() const {
    std::vector<TransformAction*> out;
    if (!relations) return out;
    for (const Relation& r : *relations)
        if (r.exitPoint && *r.exitPoint == "Update")
            if (auto* t = dynamic_cast<TransformAction*>(ResolveTarget(r))) out.push_back(t);
    return out;
}

void InfluenceAction::Start() {
    // A second Start must not add another listener or wheel, or count the collider twice.
    StopPlaying();
    Node* node = targetNode.get();
    Components::MeshComponent* mesh = node ? node->meshComponent : nullptr;
    if (!mesh) return;
    if (type == Type::Move) {
        const ActionHandle self = handle();
        // Adding the listener holds the mesh's touch collider until it is removed.
        mesh->AddEvent(engine::EventTriggerType::PointerClick, this, [self](engine::PointerEventData& e) {
            if (auto* influence = static_cast<InfluenceAction*>(self.get())) influence->OnTap(e);
        });
        // Remembered so that StopPlaying takes the listener off this same mesh, even if the node
        // has another one by then.
        listening_ = mesh;
        entry = true;
        for (TransformAction* t : LinkedTransforms()) t->StopPlaying();
        return;
    }
    // No listener is added here to hold the collider, so spin mode counts itself in; StopPlaying
    // takes off exactly this one.
    mesh->SetColliderReferenceCount(mesh->ColliderReferenceCount() + 1);
    spinning_ = mesh;
    auto* wheel = node->entity()->AddBehaviour<InfluenceRotator>();
    wheel->node = node;
    wheel->action = handle();
    wheel->friction = friction;
    wheel->sleepVelocity = sleepVelocity;
    wheel->maxVelocity = maxVelocity;
    wheel->minVelocity = minVelocity;
    wheel->minForStop = minForStop;
    rotator = wheel;
    // The tweens are gathered once and outlive StopPlaying, so a later Start scrubs between the
    // same ends.
    if (tweens || !relations) return;
    tweens = std::make_unique<std::vector<std::vector<std::shared_ptr<Tween::Base>>>>();
    for (TransformAction* t : LinkedTransforms()) {
        std::vector<std::shared_ptr<Tween::Base>>* made = t->SetupTweens();
        if (!made) continue;
        std::vector<std::shared_ptr<Tween::Base>> held;
        for (const std::shared_ptr<Tween::Base>& tween : *made) {
            if (!tween) continue;
            // Started and stopped at once: it has read where it starts and goes, and runs only
            // when the wheel sets its progress.
            tween->Start();
            tween->Stop();
            held.push_back(tween);
        }
        tweens->push_back(std::move(held));
    }
}

void InfluenceAction::StopPlaying() {
    if (entry) {
        if (Components::MeshComponent* mesh = listening_.get())
            mesh->RemoveEvent(engine::EventTriggerType::PointerClick, this);
        listening_ = {};
        entry = false;
    }
    if (InfluenceRotator* wheel = rotator.get()) {
        // The link is cut before Destroy, so a wheel that still runs before it is gone cannot
        // reach this action.
        wheel->action.reset();
        engine::Object::Destroy(wheel);
    }
    rotator = {};
    // Clearing the handle below keeps a repeated StopPlaying from lowering the count twice.
    if (Components::MeshComponent* mesh = spinning_.get())
        mesh->SetColliderReferenceCount(mesh->ColliderReferenceCount() - 1);
    spinning_ = {};
    BaseAction::StopPlaying();
}

void InfluenceAction::OnTap(engine::PointerEventData& event) {
    Node* node = targetNode.get();
    engine::Camera* camera = event.pressEventCamera();
    if (!node || !camera) return;
    const engine::Transform& t = node->entity()->transform();
    // The plane lies through the node's position, across its forward axis, so a tilted node gets
    // the point that appears under the finger.
    const engine::Plane plane(-t.forward(), t.position());
    const engine::Ray ray = camera->ScreenPointToRay(engine::Vector3(event.position.x, event.position.y, 0));
    float enter = 0;
    // A ray that misses the plane is ignored, and "Start" does not fire.
    if (plane.Raycast(ray, enter)) SetMovePosition(ray.GetPoint(enter));
}

void InfluenceAction::SetMovePosition(engine::Vector3 p) {
    InvokeRelations("Start");
    // A relation may have destroyed this action, and the loop below reads its members.
    if (destroyed()) return;
    for (TransformAction* t : LinkedTransforms()) {
        Node* moved = t->targetNodes.empty() ? nullptr : t->targetNodes.front().get();
        if (!moved) continue;
        engine::Transform& transform = moved->entity()->transform();
        const engine::Vector3 q = transform.position();
        if (!banRotation) {
            // Facing the way it goes: the pictures look left at rest.
            engine::Vector3 e = transform.localEulerAngles();
            // A tap at x 5 with the node at 8 gives 0, facing left; at 12 it gives 180, as does an
            // equal x.
            e.y = p.x < q.x ? 0.0f : 180.0f;
            transform.SetLocalEulerAngles(e);
        }
        if (banX) p.x = q.x;
        if (banY) p.y = q.y;
        // Measured after the banned axes are fixed, so the time fits the way really travelled:
        // from (0, 0) to a tap at (3, 4) with "ban_y" the distance is 3, not 5, and at
        // "max_velocity" 2 that takes 1.5 seconds.
        const float d = (q - p).Magnitude();
        t->StopPlaying();
        t->initialVector.clear();
        t->targetVector = p;
        // The goal is a world position, like the one it is measured from.
        t->isLocal = false;
        // Without a speed the transform keeps its own time, which also avoids a division by zero.
        if (maxVelocity != 0) t->time = d / maxVelocity;
        t->Start();
    }
}

// Tweens of different lengths stay in step, as progress is a fraction: 0.5 puts each one halfway.
// Before any are gathered, nothing happens.
void InfluenceAction::UpdateSpinProgress(float progress) {
    if (!tweens) return;
    for (const auto& list : *tweens)
        for (const std::shared_ptr<Tween::Base>& tween : list)
            if (tween) tween->SetProgress(progress);
}

}  // namespace ViziVuzuza::Actions
