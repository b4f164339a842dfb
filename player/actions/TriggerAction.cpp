/*
 * Listens to a mesh's trigger events and turns them into relations for the listed nodes. Start
 * raises the collider reference count of the target and of each listed mesh, prepares the target's
 * collider and body, and subscribes. StopPlaying gives back those counts and subscriptions from
 * the handles and tokens Start stored, and isActive keeps the two paired.
 */
#include "player/actions/TriggerAction.h"

#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "player/Node.h"
#include "player/components/MeshComponent.h"

namespace ViziVuzuza::Actions {

// Gives the collider counts back if the action goes while still active.
TriggerAction::~TriggerAction() { StopPlaying(); }

void TriggerAction::Start() {
    InvokeRelations("Start");
    // Tested after the relations, which may have started or destroyed this action. A second Start
    // thus fires "Start" again but raises no count twice.
    if (isActive || destroyed()) return;
    Node* node = targetNode.get();
    Components::MeshComponent* mesh = node ? node->meshComponent : nullptr;
    if (!mesh || targetNodes.empty()) return;

    mesh->SetColliderReferenceCount(mesh->ColliderReferenceCount() + 1);
    if (engine::Collider* collider = mesh->meshCollider) {
        // Trigger contacts between a non-convex surface and other shapes are not found.
        if (auto* surface = dynamic_cast<engine::MeshCollider*>(collider); surface && !surface->convex())
            surface->SetConvex(true);
        collider->SetTrigger(true);
    }
    for (const engine::Handle<Node>& other : targetNodes) {
        Node* n = other.get();
        if (!n || !n->meshComponent) continue;
        n->meshComponent->SetColliderReferenceCount(n->meshComponent->ColliderReferenceCount() + 1);
        // The mesh itself is remembered, so the stop lowers the counts raised here even if
        // targetNodes has changed. A node listed twice goes up by two and later down by two.
        others_.emplace_back(n->meshComponent);
    }
    if (!node->entity()->GetBehaviour<engine::Rigidbody>()) {
        auto* body = node->entity()->AddBehaviour<engine::Rigidbody>();
        // Kinematic and without gravity, the body does not make the physics move the node.
        body->SetKinematic(true);
        body->SetUseGravity(false);
    }
    const ActionHandle self = handle();
    enterToken_ = mesh->onTriggerEnter.Add([self](engine::Collider* other) {
        if (auto* trigger = static_cast<TriggerAction*>(self.get())) trigger->OnEnter(other);
    });
    exitToken_ = mesh->onTriggerExit.Add([self](engine::Collider* other) {
        if (auto* trigger = static_cast<TriggerAction*>(self.get())) trigger->OnExit(other);
    });
    target_ = mesh;
    isActive = true;
}

void TriggerAction::StopPlaying() {
    if (!isActive) return;
    // Meshes that are gone are skipped, as their counts and events went with them.
    if (Components::MeshComponent* mesh = target_.get()) {
        mesh->SetColliderReferenceCount(mesh->ColliderReferenceCount() - 1);
        mesh->onTriggerEnter.Remove(enterToken_);
        mesh->onTriggerExit.Remove(exitToken_);
    }
    for (const engine::Handle<Components::MeshComponent>& other : others_)
        if (Components::MeshComponent* mesh = other.get())
            mesh->SetColliderReferenceCount(mesh->ColliderReferenceCount() - 1);
    others_.clear();
    target_.reset();
    enterToken_ = exitToken_ = 0;
    isActive = false;
}

void TriggerAction::OnEnter(engine::Collider* other) { Fire(other, "Enter"); }

void TriggerAction::OnExit(engine::Collider* other) { Fire(other, "Exit"); }

void TriggerAction::Fire(engine::Collider* other, const char* exitPoint) {
    if (!isActive || !other || !other->entity()) return;
    const Node* owner = other->entity()->GetBehaviour<Node>();
    if (!owner) return;
    // Held: a relation may stop this action and change targetNodes' users meanwhile.
    const std::vector<engine::Handle<Node>> listed = targetNodes;
    for (const engine::Handle<Node>& node : listed) {
        if (destroyed()) return;
        // A listed node that is gone yields null and cannot match, since owner is not null here.
        if (node.get() == owner) InvokeRelations(exitPoint);
    }
}

}  // namespace ViziVuzuza::Actions
