/*
 * Makes copies of a template node on request and keeps them in a list whose front is the oldest.
 * Instantiate builds the node, attaches an InstantiatedObject to it and gives that object private
 * copies of the scene actions aimed at the template. The action must have been started first,
 * since isActive gates every request. Removal runs through the attached object, which takes itself
 * off the action's list and its parent's list before destroying its entity, so loops over those
 * lists have to allow for them shrinking.
 */
#include "player/actions/InstantiateAction.h"

#include <algorithm>
#include <memory>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/actions/HideShowAction.h"
#include "player/actions/ParticlesAction.h"
#include "player/actions/TransformAction.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/MeshComponent.h"
#include "player/components/ParticlesComponent.h"

namespace ViziVuzuza::Actions {

namespace {

// A fresh action of the same kind as `source` when it is one a copy carries along.
std::unique_ptr<BaseAction> NewOfKind(const BaseAction& source) {
    // These casts also accept subclasses, but the result is then the plain kind named here. Any
    // other kind gives null, and Instantiate passes over it.
    if (dynamic_cast<const ParticlesAction*>(&source)) return std::make_unique<ParticlesAction>();
    if (dynamic_cast<const TransformAction*>(&source)) return std::make_unique<TransformAction>();
    if (dynamic_cast<const HideShowAction*>(&source)) return std::make_unique<HideShowAction>();
    return nullptr;
}

}  // namespace

// --- InstantiatedObject ---

void InstantiateAction::InstantiatedObject::SetPosition(const engine::Vector3& p) {
    if (Node* n = node.get()) n->entity()->transform().SetPosition(p);
}

void InstantiateAction::InstantiatedObject::Start() {
    // The loop runs over its own list of handles, so it stays valid if DestroyCopies empties the
    // member while an action is starting; a handle whose action has gone yields null.
    const std::vector<ActionHandle> copies = actions;
    for (const ActionHandle& copy : copies)
        if (BaseAction* a = copy.get()) a->Start();
}

void InstantiateAction::InstantiatedObject::Remove() {
    auto* owner = static_cast<InstantiateAction*>(action.get());
    // With its maker gone there is no delay to read, so the copy goes at once.
    const float d = owner ? owner->delay : 0.0f;
    const engine::Handle<InstantiatedObject> self(this);
    for (const ActionHandle& copy : actions) {
        auto* particles = dynamic_cast<ParticlesAction*>(copy.get());
        Node* target = particles ? particles->targetNode.get() : nullptr;
        if (!target || !target->particlesComponent) continue;
        // Emission ends early enough for the last particles to live out their time: with a delay
        // of 3 s and a lifetime of 1 s it stops after 2 s. A lifetime as long as the delay or
        // longer stops it now.
        const float wait = std::max(d - target->particlesComponent->MaxLifeTime(), 0.0f);
        if (wait <= 0.0f) {
            particles->Stop();
        } else {
            const ActionHandle stop = copy;
            Tween::Delay(wait, [stop] {
                if (BaseAction* a = stop.get()) a->Stop();
            })->Target(Tween::TargetRef(this))->Start();
        }
    }
    if (d <= 0.0f) {
        InstantRemove();
        return;
    }
    // The callback holds a handle rather than a bare pointer, and the tween is tied to this
    // object, so InstantRemove and OnDestroy can cancel it.
    Tween::Delay(d, [self] {
        if (InstantiatedObject* o = self.get()) o->InstantRemove();
    })->Target(Tween::TargetRef(this))->Start();
}

void InstantiateAction::InstantiatedObject::InstantRemove() {
    // Timers, a reset and the copy limit can all lead here; only the first call does the work.
    if (removed_) return;
    removed_ = true;
    Tween::Stop(Tween::TargetRef(this));
    if (auto* owner = static_cast<InstantiateAction*>(action.get())) {
        auto& list = owner->objects;
        auto it = std::find_if(list.begin(), list.end(), [this](const auto& h) { return h.get() == this; });
        if (it != list.end()) list.erase(it);
    }
    Node* clone = node.get();
    if (clone && clone->parent) {
        auto& siblings = clone->parent->instantiatedChildren;
        std::erase_if(siblings, [clone](const engine::Handle<BaseBehaviour>& h) { return h.get() == clone; });
    }
    DestroyCopies();
    engine::Object::Destroy(entity());
}

void InstantiateAction::InstantiatedObject::DestroyCopies() {
    // The list is moved out before anything is stopped, so a nested or later call finds it empty
    // and no action is destroyed twice.
    const std::vector<ActionHandle> copies = std::move(actions);
    actions.clear();
    BaseAction::Scope scope;
    for (const ActionHandle& copy : copies) {
        BaseAction* a = copy.get();
        if (!a) continue;
        a->StopPlaying();
        BaseAction::Destroy(a);
    }
}

// The copy may also go with its parent's reset, without a word to this behaviour beforehand.
void InstantiateAction::InstantiatedObject::OnDestroy() {
    Tween::Stop(Tween::TargetRef(this));
    // After InstantRemove the list is already empty and this does nothing; it matters when the
    // entity is destroyed from elsewhere.
    DestroyCopies();
}

// --- InstantiateAction ---

void InstantiateAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    parentObjectId = HashtableExtensions::GetInt(data, "parent", -1);
    isUnique = HashtableExtensions::GetBool(data, "unique", false);
}

void InstantiateAction::Prepare() {
    BaseAction::Prepare();
    BaseBehaviour* found = project ? project->references.GetBehaviour(parentObjectId) : nullptr;
    // A missing id, or one that names something other than a node or scene, falls back to the
    // action's own scene. Without a scene the parent stays empty and Instantiate returns null.
    if (!dynamic_cast<Node*>(found) && !dynamic_cast<Scene*>(found)) found = scene;
    parentObject = found;
}

bool InstantiateAction::TargetsTemplate(const BaseAction& other) const {
    // Without this guard a template id of -1 would match every action that also carries -1, among
    // them the copies made by Instantiate.
    if (targetObjectId < 0) return false;
    if (other.targetObjectId == targetObjectId) return true;
    return other.targetObjectIds &&
           std::find(other.targetObjectIds->begin(), other.targetObjectIds->end(), targetObjectId) !=
               other.targetObjectIds->end();
}

void InstantiateAction::Awake() {
    BaseAction::Awake();
    Node* templ = targetNode.get();
    if (!isUnique || !templ || !scene) return;
    templ->SetVisible(false);
    for (BaseAction* a : scene->allSceneActions) {
        if (!a || a->destroyed() || !a->autoStart) continue;
        // Nodes are compared here, not ids, so the other actions must have their targets resolved
        // before this runs.
        const bool aims = a->targetNode.get() == templ ||
                          std::any_of(a->targetNodes.begin(), a->targetNodes.end(),
                                      [templ](const engine::Handle<Node>& h) { return h.get() == templ; });
        if (aims) a->autoStart = false;
    }
}

void InstantiateAction::Start() {
    // The relations run before isActive is set, so on a first Start a request made from within
    // them still gets no copy.
    InvokeRelations("Start");
    isActive = true;
}

// Only blocks new copies; those already out stay until they are removed or ResetAction runs.
void InstantiateAction::StopPlaying() { isActive = false; }

void InstantiateAction::ResetAction() {
    BaseAction::ResetAction();
    // InstantRemove erases from objects, so the loop walks a list moved out of its reach.
    const std::vector<engine::Handle<InstantiatedObject>> live = std::move(objects);
    objects.clear();
    for (const engine::Handle<InstantiatedObject>& o : live)
        if (InstantiatedObject* object = o.get()) object->InstantRemove();
}

InstantiateAction::InstantiatedObject* InstantiateAction::Instantiate(const engine::Vector3& position) {
    BaseBehaviour* parentNode = parentObject.get();
    Node* templ = targetNode.get();
    if (!parentNode || !templ || !isActive || !templ->data) return nullptr;

    Components::MeshComponent* templateMesh = templ->meshComponent;
    // The copy's mesh is set up from the template's built one; its record needs only the kind.
    if (templateMesh && !templ->particlesComponent) {
        const char* kind = templ->frameAnimationComponent ? "frame_animation" : "mesh";
        // This replaces the "components" entry in the template's own record, so the change lasts
        // beyond this call. Particle templates skip it and keep their full record.
        auto components = std::make_shared<Hashtable>();
        components->Set(kind, Value(std::make_shared<Hashtable>()));
        templ->data->Set("components", Value(components));
    }
    templ->SetVisible(false);

    Node* clone = parentNode->CreateChild<Node>(templ->data);
    if (!clone) return nullptr;
    clone->Reset();
    if (clone->meshComponent && templateMesh) clone->meshComponent->Initialize(*templateMesh);
    // InstantRemove undoes this entry when the copy goes.
    parentNode->instantiatedChildren.emplace_back(clone);

    auto* object = clone->entity()->AddBehaviour<InstantiatedObject>();
    object->action = handle();
    object->node = clone;
    clone->SetVisible(true);
    clone->entity()->transform().SetPosition(position);
    if (templateMesh && clone->meshComponent)
        clone->meshComponent->SetRendererSortingOrder(templateMesh->RendererSortingOrder());

    if (scene) {
        // Walked by index: adopting a copy adds to the list.
        const size_t count = scene->allSceneActions.size();
        // The bound is taken before the loop, so copies appended during this pass are not visited.
        for (size_t i = 0; i < count; ++i) {
            BaseAction* source = scene->allSceneActions[i];
            if (!source || source->destroyed() || !TargetsTemplate(*source)) continue;
            std::unique_ptr<BaseAction> made = NewOfKind(*source);
            if (!made) continue;
            made->player = player;
            made->context = context;
            made->project = project;
            made->id = source->id;
            BaseAction* copy = scene->Adopt(std::move(made));
            copy->Initialize(*source);
            copy->relations = nullptr;
            // Clearing the ids keeps later calls from taking this copy for a source. With one
            // matching action, successive calls would otherwise add 1, 2, then 4 copies.
            copy->targetObjectId = -1;
            copy->targetObjectIds = nullptr;
            copy->Prepare();
            copy->Awake();
            // Set after Prepare and Awake, so the new node replaces whatever target those two
            // calls left.
            copy->targetNode = clone;
            copy->targetNodes = {engine::Handle<Node>(clone)};
            object->actions.push_back(copy->handle());
        }
    }

    objects.emplace_back(object);
    // The eleventh copy makes the size 11 and pushes out the first. With no delay, Remove erases
    // the entry itself through InstantRemove; a handle whose object has already gone has nobody to
    // do so and is erased here.
    if (objects.size() > kMaxObjects) {
        if (InstantiatedObject* oldest = objects.front().get())
            oldest->Remove();
        else
            objects.erase(objects.begin());
    }
    return object;
}

}  // namespace ViziVuzuza::Actions
