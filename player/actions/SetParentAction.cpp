/*
 * Moves a node in two linked trees, the behaviours' parent and children lists and the entities'
 * transforms, which Reparent changes together. Refresh has to follow, because visibility and
 * drawing order depend on the new place. Prepare remembers the parent that ResetAction restores.
 */
#include "player/actions/SetParentAction.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/Scene.h"

namespace ViziVuzuza::Actions {

void SetParentAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    object2id = HashtableExtensions::GetInt(data, "object2", -1);
}

void SetParentAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    // Only the id is taken over here; the parent to return to is recorded by Prepare.
    if (const auto* other = dynamic_cast<const SetParentAction*>(&action)) object2id = other->object2id;
}

void SetParentAction::Prepare() {
    BaseAction::Prepare();
    if (Node* node = targetNode.get(); node && node->parent) initialParent_ = node->parent;
}

void SetParentAction::Reparent(Node& node, BaseBehaviour& newParent) {
    // Taken out before it is appended, so the node is not listed under two parents and ends up as
    // the last child of the new one.
    if (BaseBehaviour* old = node.parent) std::erase(old->children, static_cast<BaseBehaviour*>(&node));
    newParent.children.push_back(&node);
    node.parent = &newParent;
    if (node.entity() && newParent.entity()) node.entity()->transform().SetParent(&newParent.entity()->transform(), true);
}

void SetParentAction::Refresh(Node& node) const {
    node.UpdateVisibility();
    // The node's own scene is refreshed; the action's scene stands in only when the node has none.
    Scene* s = node.scene ? node.scene : scene;
    if (!s) return;
    s->UpdateHierarchyOrder();
    for (BaseBehaviour* top : s->children)
        if (auto* n = dynamic_cast<Node*>(top)) n->UpdateRenderOrder();
}

void SetParentAction::Start() {
    InvokeRelations("Start");
    if (Node* node = targetNode.get()) {
        // An unknown id gives null, which the casts below turn into the action's own scene.
        BaseBehaviour* target = project ? project->references.GetBehaviour(object2id) : nullptr;
        // Only a node or a scene can hold a node; anything else puts it at the top of its scene.
        if (!dynamic_cast<Node*>(target) && !dynamic_cast<Scene*>(target)) target = scene;
        // Nor can a node go below itself.
        if (target && target->entity() && node->entity() &&
            target->entity()->transform().IsChildOf(&node->entity()->transform()))
            target = scene;
        // The fallback scene may be null or already the parent. Nothing moves then, but "Complete"
        // still fires.
        if (target && target != node && node->parent != target) {
            Reparent(*node, *target);
            Refresh(*node);
        }
    }
    Complete();
}

void SetParentAction::ResetAction() {
    BaseAction::ResetAction();
    Node* node = targetNode.get();
    BaseBehaviour* first = initialParent_.get();
    if (!node || !first) return;
    if (node->parent != first) Reparent(*node, *first);
    // Runs even if the node is already under its first parent, so visibility and order are
    // recomputed on each such reset.
    Refresh(*node);
}

}  // namespace ViziVuzuza::Actions
