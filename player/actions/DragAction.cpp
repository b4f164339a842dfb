/*
 * Attaches a DragAndDrop handler to each target that has a mesh and an entity, then answers the
 * handlers' calls. DragStart raises the node in the draw order, and DragComplete judges the drop
 * and either animates the node or aborts in place. The animations report back through handles and
 * finish by completing the action or firing "Abort". One index ties together a target, its
 * recorded positions and its handler slot, so these lists must keep the same order while the
 * action runs.
 */
#include "player/actions/DragAction.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/BookContext.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/actions/DragAndDrop.h"
#include "player/components/MeshComponent.h"
#include "player/components/TapZoneComponent.h"
#include "player/render/RenderOrderManager.h"

namespace ViziVuzuza::Actions {

// Cutting the back link leaves a surviving handler without an action, which its event methods
// check before they use it.
DragAction::~DragAction() {
    for (const std::shared_ptr<Tween::Base>& tween : tweens_)
        if (tween) tween->Stop();
    for (const engine::Handle<DragAndDrop>& slot : dragAndDrops)
        if (DragAndDrop* handler = slot.get()) handler->dragAction.reset();
}

void DragAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    targetVector = HashtableExtensions::Get<DataVector3>(data, "target_vector", DataVector3{0, 0, 0});
    minDistance = HashtableExtensions::GetFloat(data, "min_distance", 1.0f);
    const int32_t areaId = HashtableExtensions::GetInt(data, "area_object_id", -1);
    // With no area found, a missed drop animates home instead of aborting where it lies.
    if (areaId >= 0 && project)
        if (Node* node = project->references.GetNode(areaId)) area = node->tapZoneComponent;
}

void DragAction::Start() {
    // A second start while running would attach a second set of handlers. The "Start" relations
    // fire from DragStart for each drag, not from here.
    if (running_) return;
    // Positions are recorded once per run. A target without a node or entity keeps a zero vector,
    // so later indices still match.
    if (startPosition.empty()) {
        startPosition.resize(targetNodes.size());
        startLocalPosition.resize(targetNodes.size());
        for (size_t i = 0; i < targetNodes.size(); ++i) {
            Node* node = targetNodes[i].get();
            if (!node || !node->entity()) continue;
            startPosition[i] = node->entity()->transform().position();
            startLocalPosition[i] = node->entity()->transform().localPosition();
        }
    }
    running_ = true;
    dragAndDrops.assign(targetNodes.size(), {});
    for (size_t i = 0; i < targetNodes.size(); ++i) {
        Node* node = targetNodes[i].get();
        Components::MeshComponent* mesh = node ? node->meshComponent : nullptr;
        if (!mesh || !node->entity()) continue;
        auto* handler = node->entity()->AddBehaviour<DragAndDrop>();
        handler->index = static_cast<int>(i);
        handler->area = area;
        handler->startPosition = startPosition[i];
        handler->endPosition = targetVector;
        handler->node = node;
        handler->dragAction = handle();
        // Setup reads the area, so it has to follow the assignments above.
        handler->Setup();
        dragAndDrops[i] = handler;
        // Each attached handler holds one count on the mesh's collider, and Release gives it back;
        // the two must stay paired.
        mesh->SetColliderReferenceCount(mesh->ColliderReferenceCount() + 1);
    }
}

void DragAction::Release(DragAndDrop* handler) {
    if (!handler) return;
    // Emptying the slot first keeps a later StopPlaying from releasing this handler, and its
    // collider count, a second time.
    for (engine::Handle<DragAndDrop>& slot : dragAndDrops)
        if (slot.get() == handler) slot = {};
    handler->dragAction.reset();
    if (Node* node = handler->node.get())
        if (Components::MeshComponent* mesh = node->meshComponent)
            mesh->SetColliderReferenceCount(mesh->ColliderReferenceCount() - 1);
    engine::Object::Destroy(handler);
}

void DragAction::StopPlaying() {
    // Stopping runs the animations' final steps (the sorting shift goes back), never their endings.
    const std::vector<std::shared_ptr<Tween::Base>> running = std::move(tweens_);
    tweens_.clear();
    for (const std::shared_ptr<Tween::Base>& tween : running)
        if (tween) tween->Stop();
    // Release writes to dragAndDrops, so the loop walks a list moved out of it.
    const std::vector<engine::Handle<DragAndDrop>> handlers = std::move(dragAndDrops);
    dragAndDrops.clear();
    for (const engine::Handle<DragAndDrop>& slot : handlers) {
        DragAndDrop* handler = slot.get();
        if (!handler) continue;
        if (Node* node = handler->node.get(); node && node->entity())
            Tween::Stop(Tween::TargetRef(&node->entity()->transform()), kDragTag);
        Release(handler);
    }
    // Empty lists make the next Start record the positions the nodes have by then.
    startPosition.clear();
    startLocalPosition.clear();
    running_ = false;
}

void DragAction::DragStart(DragAndDrop& /*handler*/, Node* node) {
    if (!node || !node->entity()) return;
    Tween::Stop(Tween::TargetRef(&node->entity()->transform()));
    Tween::Stop(Tween::TargetRef(node));
    // The raise must follow the stops above: a stopped settle or return animation runs its final
    // step, which sets the shift to 0.
    SetShiftOrder(node, kDraggedShift);
    InvokeRelations("Start");
}

// The full min_distance acts as a diameter: with 1, a node 0.42 from the target is accepted and
// one 0.57 away is not. Depth counts only in a 3D scene; without a scene the page is taken as
// flat.
bool DragAction::IsValidDropPosition(const engine::Vector3& position) const {
    engine::Vector3 d = position - targetVector;
    if (!scene || scene->type != Scene::Type::Scene3D) d.z = 0;
    return d.Magnitude() <= minDistance * 0.5f;
}

void DragAction::DragComplete(DragAndDrop& handler, Node* node, const engine::Vector3& /*startPosition*/,
                              const engine::Vector3& currentPosition) {
    if (!node || !node->entity()) return;
    if (IsValidDropPosition(currentPosition)) {
        // Releasing before the animation keeps the node from being grabbed again through this
        // action while it settles.
        Release(&handler);
        Animate(node, targetVector, false, true);
    } else if (area) {
        // No animation follows to run the final step, so the shift goes back here.
        SetShiftOrder(node, 0);
        InvokeRelations("Abort");
    } else {
        const size_t i = static_cast<size_t>(handler.index);
        // A negative index becomes a huge size_t, so this one check covers both ends of the list.
        // The way home is local, so it follows a parent that has moved in the meantime.
        const engine::Vector3 home = i < startLocalPosition.size() ? startLocalPosition[i] : engine::Vector3();
        Animate(node, home, true, false);
    }
}

void DragAction::Animate(Node* node, const engine::Vector3& to, bool local, bool completes) {
    // The callbacks may run after the action or the node is gone, so they capture handles and look
    // both up again.
    const ActionHandle self = handle();
    const engine::Handle<Node> moved(node);
    auto tween = Tween::Move(Tween::TargetRef(&node->entity()->transform()), time)->To(to);
    if (local)
        tween->Local();
    else
        tween->Global();
    // A shared pointer captured in the tween's own callback would form a cycle and keep the tween
    // alive.
    std::weak_ptr<Tween::Base> weak = tween;
    tween->Ease(Tween::EaseType::easeOutQuad)
        ->Tags({kDragTag})
        ->OnFinal([self, moved] {
            if (auto* drag = static_cast<DragAction*>(self.get()))
                if (Node* n = moved.get()) drag->SetShiftOrder(n, 0);
        })
        ->OnComplete([self, weak, completes] {
            auto* drag = static_cast<DragAction*>(self.get());
            if (!drag) return;
            const std::shared_ptr<Tween::Base> done = weak.lock();
            // The finished tween leaves the list before any relations fire, so a stop they trigger
            // no longer meets it.
            std::erase_if(drag->tweens_, [&](const std::shared_ptr<Tween::Base>& t) { return t == done; });
            if (completes)
                drag->Complete();
            else
                drag->InvokeRelations("Abort");
        });
    // Listed before it starts, so that even an immediate ending finds its entry to erase.
    tweens_.push_back(tween);
    tween->Start();
}

void DragAction::SetShiftOrder(Node* node, int order) {
    if (!node) return;
    RenderOrderManager* manager = context ? context->renderOrderManager : nullptr;
    auto shift = [&](BaseBehaviour* b) {
        Components::MeshComponent* mesh = b ? b->meshComponent : nullptr;
        if (!mesh) return;
        mesh->shiftSortingOrder = order;
        if (manager) manager->UpdatePosition(mesh);
    };
    shift(node);
    node->ChildrenEnumerator(shift);
}

}  // namespace ViziVuzuza::Actions
