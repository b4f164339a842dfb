/*
 * Clones a whole tree of actions together with the nodes it works on, and manages each result as
 * one group. Start finds the root, collects the nodes once, then clones nodes first and actions
 * second, because the actions are retargeted through the map that the node pass fills. Relations
 * are wired last, when every copied action exists. The copies are taken out of the scene's action
 * list, so Update, Pause and Unpause here must reach them through groups. A group leaves by its
 * timer, by a "Destroy" call from its root copy, or by StopPlaying.
 */
#include "player/actions/InstantiateGroupAction.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <functional>
#include <typeinfo>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/actions/AnimateAction.h"
#include "player/actions/AudioAction.h"
#include "player/actions/ComponentAction.h"
#include "player/actions/ComponentInAction.h"
#include "player/actions/ComponentOutAction.h"
#include "player/actions/ConditionAction.h"
#include "player/actions/DispatcherAction.h"
#include "player/actions/DragAction.h"
#include "player/actions/HideShowAction.h"
#include "player/actions/ParticlesAction.h"
#include "player/actions/RandomAction.h"
#include "player/actions/SenderAction.h"
#include "player/actions/SetParentAction.h"
#include "player/actions/TapAction.h"
#include "player/actions/TimelineAction.h"
#include "player/actions/TimerAction.h"
#include "player/actions/TransformAction.h"
#include "player/actions/TriggerAction.h"
#include "player/actions/TunnelAction.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/MeshComponent.h"
#include "player/components/ParticlesComponent.h"
#include "player/components/TapZoneComponent.h"

namespace ViziVuzuza::Actions {

namespace {

// Pairs a type test with the matching constructor call. Both are plain function pointers, which is
// why the lambdas in Kind capture nothing.
struct CopyableKind {
    bool (*is)(const BaseAction&);
    std::unique_ptr<BaseAction> (*make)();
};

// The test accepts classes derived from K, while the factory always builds exactly K.
template <class K>
constexpr CopyableKind Kind() {
    return {[](const BaseAction& a) { return dynamic_cast<const K*>(&a) != nullptr; },
            []() -> std::unique_ptr<BaseAction> { return std::make_unique<K>(); }};
}

// Tried in this order: the first kind the source is, or derives from, makes the copy.
const CopyableKind kCopyable[] = {
    Kind<ComponentAction>(), Kind<ComponentInAction>(), Kind<ComponentOutAction>(), Kind<ParticlesAction>(),
    Kind<TransformAction>(), Kind<HideShowAction>(),    Kind<SenderAction>(),       Kind<TriggerAction>(),
    Kind<AnimateAction>(),   Kind<TimelineAction>(),    Kind<TimerAction>(),        Kind<RandomAction>(),
    Kind<TapAction>(),       Kind<SetParentAction>(),   Kind<ConditionAction>(),    Kind<TunnelAction>(),
    Kind<DispatcherAction>(), Kind<AudioAction>(),      Kind<DragAction>(),
};

std::string TypeName(const BaseAction& a) {
    const char* raw = typeid(a).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    // The readable name sits in a malloc'ed buffer that the caller owns, so it is copied before
    // being freed. If the conversion fails, the raw type name is used and free receives null,
    // which is harmless.
    std::string name = status == 0 && readable ? readable : raw;
    std::free(readable);
    return name;
}

Node* Mapped(const std::vector<std::pair<Node*, Node*>>& map, Node* source) {
    for (const auto& [from, to] : map)
        if (from == source) return to;
    // A node that was not copied maps to itself, so a copied action aimed outside the group goes
    // on acting on the original node.
    return source;
}

}  // namespace

std::unique_ptr<BaseAction> InstantiateGroupAction::NewOfKind(const BaseAction& source) {
    for (const CopyableKind& kind : kCopyable)
        if (kind.is(source)) return kind.make();
    return nullptr;
}

InstantiateGroupAction::~InstantiateGroupAction() {
    // Only pending timers are stopped here; taking down nodes and copied actions is left to
    // StopPlaying and the groups' own Destroy.
    if (!groups) return;
    for (const std::shared_ptr<InstantiateGroup>& group : *groups)
        if (group && group->destroyTimer) group->destroyTimer->Stop();
}

void InstantiateGroupAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    actionId = HashtableExtensions::GetInt(data, "action", -1);
    spawnAtScane = HashtableExtensions::GetBool(data, "spawn_at_scane", false);
    // The default of -1 means no timer: Instantiate arms one only for a delay above zero.
    delay = HashtableExtensions::GetFloat(data, "delay", -1.0f);
}

void InstantiateGroupAction::InvokeMethod(std::string_view name) {
    if (name == "Destroy")
        Destroy();
    else
        BaseAction::InvokeMethod(name);
}

void InstantiateGroupAction::Start() {
    // StopPlaying moves the list away, so a later Start has to make a new one.
    if (!groups) groups = std::make_unique<std::vector<std::shared_ptr<InstantiateGroup>>>();
    BaseAction* root = project ? project->references.GetAction(actionId) : nullptr;
    // An id that does not lead to a component action leaves the handle empty. Nothing is copied
    // then, yet "Start" and "Complete" are still invoked.
    action = dynamic_cast<ComponentAction*>(root) ? root->handle() : ActionHandle();
    PrepareNodes();
    Instantiate();
    // Starting the copied root can run further actions, so this action may have been destroyed by
    // the time Instantiate returns.
    if (destroyed()) return;
    InvokeRelations("Start");
    InvokeRelations("Complete");
}

void InstantiateGroupAction::PrepareNodes() {
    BaseAction* root = action.get();
    // The flag is set only once a root exists, so a Start without one does not block a later
    // collection. After that the node lists stay as first gathered.
    if (!root || nodesPrepared) return;
    nodesPrepared = true;
    std::vector<Node*> seen;
    auto add = [&](Node* n) {
        if (n && std::find(seen.begin(), seen.end(), n) == seen.end()) seen.push_back(n);
    };
    std::function<void(BaseAction*)> walk = [&](BaseAction* a) {
        // A timeline is skipped along with its children, so nodes reached only through it are not
        // cloned.
        if (!a || a->destroyed() || dynamic_cast<TimelineAction*>(a)) return;
        // targetNodes counts only when the single target is empty.
        if (Node* n = a->targetNode.get())
            add(n);
        else
            for (const engine::Handle<Node>& h : a->targetNodes) add(h.get());
        for (BaseAction* child : a->actions) walk(child);
    };
    walk(root);
    for (Node* n : seen) {
        bool under = false;
        // A node below another collected node is dropped here, since cloning the upper one brings
        // it along. If A and its child B are both targets, only A is listed in nodesToClone, and B
        // enters subNodesToClone as A's descendant.
        for (Node* up = dynamic_cast<Node*>(n->parent); up && !under; up = dynamic_cast<Node*>(up->parent))
            under = std::find(seen.begin(), seen.end(), up) != seen.end();
        if (under) continue;
        nodesToClone.emplace_back(n);
        subNodesToClone.emplace_back(n);
        n->ChildrenEnumerator([&](BaseBehaviour* b) {
            if (auto* d = dynamic_cast<Node*>(b)) subNodesToClone.emplace_back(d);
        });
    }
}

void InstantiateGroupAction::ExtractNodes(std::vector<std::pair<Node*, Node*>>& map, Node* node) {
    if (!project) return;
    node->ChildrenEnumerator([&](BaseBehaviour* b) {
        auto* copy = dynamic_cast<Node*>(b);
        if (!copy) return;
        // Relies on a copied node keeping its source's id and on the project's lookup answering
        // that id with the source. The pair for the top node is added by Instantiate.
        if (Node* source = project->references.GetNode(copy->id)) map.emplace_back(source, copy);
    });
}

void InstantiateGroupAction::Instantiate() {
    BaseAction* root = action.get();
    if (!root || !scene) return;
    auto group = std::make_shared<InstantiateGroup>();
    std::vector<std::pair<Node*, Node*>> nodesMap;
    std::vector<std::pair<BaseAction*, BaseAction*>> actionsMap;

    // Copies take their meshes from the built ones; their records need only the kind.
    for (const engine::Handle<Node>& h : subNodesToClone) {
        Node* n = h.get();
        if (!n || !n->meshComponent || !n->data) continue;
        // The first match wins, so a node with both a frame animation and particles is recorded as
        // a frame animation.
        const char* kind = n->frameAnimationComponent ? "frame_animation"
                           : n->particlesComponent    ? "particles"
                           : n->tapZoneComponent      ? "tapzone"
                                                      : "mesh";
        // The id tells which node the copy was made from. The records are rewritten in place, and
        // before the loop below, because CreateChild reads them.
        auto original = std::make_shared<Hashtable>();
        original->Set("original", Value(n->id));
        auto components = std::make_shared<Hashtable>();
        components->Set(kind, Value(original));
        n->data->Set("components", Value(components));
    }

    for (const engine::Handle<Node>& h : nodesToClone) {
        Node* n = h.get();
        if (!n || !n->data) continue;
        // A node without a parent goes under the scene even when spawnAtScane is false.
        BaseBehaviour* parentObject = spawnAtScane || !n->parent ? static_cast<BaseBehaviour*>(scene) : n->parent;
        Node* copy = parentObject->CreateChild<Node>(n->data);
        if (!copy) continue;
        parentObject->instantiatedChildren.emplace_back(copy);
        ExtractNodes(nodesMap, copy);
        // The entity is inactive while the copy is reset, placed and given its opacity, and is
        // switched on once all of that is done.
        copy->entity()->SetActive(false);
        copy->Reset();
        const engine::Transform& from = n->entity()->transform();
        engine::Transform& to = copy->entity()->transform();
        to.SetPosition(from.position());
        to.SetRotation(from.rotation());
        to.SetLocalScale(from.localScale());
        copy->SetOpacity(n->Opacity());
        copy->SetVisible(true);
        nodesMap.emplace_back(n, copy);
        group->nodes.emplace_back(copy);
        copy->entity()->SetActive(true);
    }

    BaseAction* made = CloneAction(nodesMap, actionsMap, nullptr, root);
    if (made) {
        group->baseAction = made;
        // This needs a second pass because a relation may point to an action cloned later than its
        // owner, which is missing from actionsMap until the tree is complete.
        for (const auto& [source, copy] : actionsMap) {
            group->actions.push_back(copy->handle());
            if (!source->relations || source->relations->empty()) continue;
            auto list = std::make_shared<std::vector<Relation>>();
            for (const Relation& r : *source->relations) {
                Relation wired;
                wired.actionId = r.actionId;
                wired.inPoint = r.inPoint;
                wired.exitPoint = r.exitPoint;
                // A target inside the tree is exchanged for its copy, and one outside stays the
                // original. An id that finds nothing leaves the handle empty, but the relation
                // keeps its place in the list.
                BaseAction* target = project ? project->references.GetAction(r.actionId) : nullptr;
                for (const auto& [from, to] : actionsMap)
                    if (from == target) target = to;
                if (target) wired.action = target->handle();
                list->push_back(std::move(wired));
            }
            // Each copy gets a list of its own, so the source's relations are left as they were.
            copy->relations = std::move(list);
        }
    }
    groups->push_back(group);
    if (delay > 0) {
        const ActionHandle self = handle();
        // The group owns the timer and the timer owns this callback, so a shared pointer here
        // would form a cycle that keeps the group alive.
        const std::weak_ptr<InstantiateGroup> timed = group;
        group->destroyTimer = Tween::Delay(delay, [self, timed] {
            auto* owner = static_cast<InstantiateGroupAction*>(self.get());
            const std::shared_ptr<InstantiateGroup> g = timed.lock();
            // An empty destroyTimer means the group has already been destroyed, and empty groups
            // means StopPlaying has run; either way there is nothing left to do.
            if (!owner || !g || !g->destroyTimer || !owner->groups) return;
            // Cleared first so that Destroy does not try to stop the timer that is running this
            // very callback.
            g->destroyTimer = nullptr;
            g->Destroy();
            std::erase(*owner->groups, g);
        });
        group->destroyTimer->Tags({scene->tweenSceneTag});
        group->destroyTimer->Start();
    }
    // Comes last because the copy may ask for its own destruction as soon as it starts, and
    // Destroy can only find a group that is already in groups.
    if (made) made->Start();
}

BaseAction* InstantiateGroupAction::CloneAction(const std::vector<std::pair<Node*, Node*>>& nodesMap,
                                                std::vector<std::pair<BaseAction*, BaseAction*>>& actionsMap,
                                                BaseAction* parentAction, BaseAction* source) {
    if (!source || source->destroyed() || !scene) return nullptr;
    std::unique_ptr<BaseAction> fresh = NewOfKind(*source);
    // A kind missing from the table costs its whole branch: the error is logged, null is returned
    // and its children are never visited.
    if (!fresh) {
        engine::Log::Error("Not Implemented: " + TypeName(*source));
        return nullptr;
    }
    fresh->id = source->id;
    fresh->player = player;
    fresh->context = context;
    fresh->project = project;
    BaseAction* copy = scene->Adopt(std::move(fresh));
    // The group steps its copies itself; the scene's own walk leaves them alone.
    std::erase(scene->allSceneActions, copy);
    // Recorded before the children are cloned, so each parent stands ahead of its descendants in
    // actionsMap and in the group's list.
    actionsMap.emplace_back(source, copy);
    copy->parent = parentAction;
    copy->Initialize(*source);
    copy->relations = nullptr;
    if (!dynamic_cast<TimelineAction*>(copy)) {
        copy->targetObjectId = -1;
        copy->targetObjectIds = nullptr;
        copy->Prepare();
        copy->Awake();
        // Targets are set after Prepare and Awake, so the mapped nodes replace whatever those
        // calls left.
        if (Node* t = source->targetNode.get()) copy->targetNode = Mapped(nodesMap, t);
        copy->targetNodes.clear();
        for (const engine::Handle<Node>& h : source->targetNodes) copy->targetNodes.emplace_back(Mapped(nodesMap, h.get()));
    } else {
        // A timeline keeps driving the original node's timeline.
        copy->Prepare();
        copy->Awake();
    }
    if (!source->actions.empty()) {
        const std::vector<BaseAction*> children = source->actions;
        // The list gets its full size up front, so children keep their index. If the second of
        // three cannot be copied, slot 1 stays null and the third is still at 2.
        copy->actions.assign(children.size(), nullptr);
        for (size_t i = 0; i < children.size(); ++i) copy->actions[i] = CloneAction(nodesMap, actionsMap, copy, children[i]);
    }
    return copy;
}

void InstantiateGroupAction::Destroy() {
    if (!groups || !action) return;
    BaseAction* caller = callingAction;
    for (auto it = groups->begin(); it != groups->end(); ++it) {
        // Only the root copy identifies a group, so a call from a deeper copy, or with no calling
        // action, removes nothing.
        if ((*it)->baseAction != caller || !caller) continue;
        // The local pointer keeps the group alive after it leaves the list, which happens first so
        // that a nested call cannot find it again.
        const std::shared_ptr<InstantiateGroup> group = *it;
        groups->erase(it);
        group->Destroy();
        return;
    }
}

void InstantiateGroupAction::InstantiateGroup::Destroy() {
    if (destroyTimer) {
        const std::shared_ptr<Tween::Base> timer = std::move(destroyTimer);
        destroyTimer = nullptr;
        timer->Stop();
    }
    BaseAction::Scope scope;
    // The handles are moved out, so a repeated call finds nothing to do. All copies stop before
    // any node goes, and an action that vanishes in between shows up as a null handle.
    const std::vector<ActionHandle> copies = std::move(actions);
    actions.clear();
    for (const ActionHandle& h : copies)
        if (BaseAction* a = h.get()) a->StopPlaying();
    for (const engine::Handle<Node>& h : nodes) {
        Node* n = h.get();
        if (!n) continue;
        if (n->parent)
            std::erase_if(n->parent->instantiatedChildren,
                          [n](const engine::Handle<BaseBehaviour>& c) { return c.get() == n; });
        engine::Object::Destroy(n->entity());
    }
    nodes.clear();
    // Freed once the relation chain that may have called this has unwound.
    for (const ActionHandle& h : copies)
        if (BaseAction* a = h.get()) BaseAction::Destroy(a);
    // Without a root the group can no longer match a calling action.
    baseAction = nullptr;
}

void InstantiateGroupAction::StopPlaying() {
    BaseAction::StopPlaying();
    if (!groups) return;
    // Taking the list away first means that a "Destroy" or a timer callback arriving during the
    // teardown finds no groups and returns.
    const std::unique_ptr<std::vector<std::shared_ptr<InstantiateGroup>>> all = std::move(groups);
    for (const std::shared_ptr<InstantiateGroup>& group : *all) group->Destroy();
}

std::vector<BaseAction*> InstantiateGroupAction::GroupActions() const {
    std::vector<BaseAction*> out;
    if (!groups) return out;
    for (const std::shared_ptr<InstantiateGroup>& group : *groups)
        for (const ActionHandle& h : group->actions)
            if (BaseAction* a = h.get()) out.push_back(a);
    return out;
}

void InstantiateGroupAction::Update() {
    Scope scope;
    std::vector<ActionHandle> handles;
    // One copy's Update may destroy others or add a group, so the bare pointers are turned into
    // handles first. Copies added meanwhile get their first step on the next Update.
    for (BaseAction* a : GroupActions()) handles.push_back(a->handle());
    for (const ActionHandle& h : handles)
        if (BaseAction* a = h.get()) a->Update();
}

void InstantiateGroupAction::Pause() {
    BaseAction::Pause();
    Scope scope;
    for (BaseAction* a : GroupActions()) a->Pause();
}

void InstantiateGroupAction::Unpause() {
    BaseAction::Unpause();
    Scope scope;
    for (BaseAction* a : GroupActions()) a->Unpause();
}

}  // namespace ViziVuzuza::Actions
