/*
 * Keeps each node's combined visibility and opacity in step with its ancestors. A setter stores
 * the node's own value, UpdateVisibility gathers the values above it, and the recursive
 * UpdateChildrenVisibility writes the results into the subtree and its drawables.
 */
#include "player/Node.h"

#include <algorithm>

#include "foundation/data/HashtableExtensions.h"
#include "player/Scene.h"
#include "player/BookContext.h"
#include "player/components/NodeDrawable.h"
#include "player/render/RenderOrderManager.h"

namespace ViziVuzuza {

void Node::Reset() {
    BaseBehaviour::Reset();
    // A node whose data says visible false also starts at opacity 0, so SetVisible(true) alone
    // leaves its combined opacity at 0 until SetOpacity raises it.
    visible = data ? HashtableExtensions::GetBool(*data, "visible", true) : true;
    opacity = visible ? 1.0f : 0.0f;
}

void Node::SetVisible(bool value) {
    if (value == visible) return;
    visible = value;
    UpdateVisibility();
}

void Node::SetOpacity(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    // Compared after clamping, so 1.5 on a node already at 1 changes nothing and skips the subtree
    // walk.
    if (value == opacity) return;
    opacity = value;
    UpdateVisibility();
}

void Node::UpdateVisibility() {
    bool visibility = true;
    float combined = 1.0f;
    // Starts at the parent because the node's own values are applied in the downward pass.
    // Ancestors at 0.5 and 0.8 give 0.4.
    for (BaseBehaviour* above = parent; above; above = above->parent) {
        auto* node = dynamic_cast<Node*>(above);
        if (!node) break;  // the scene ends the walk
        visibility = visibility && node->visible;
        combined *= node->opacity;
    }
    UpdateChildrenVisibility(this, visibility, combined);
}

void Node::UpdateRenderOrder() {
    RenderOrderManager* order = context ? context->renderOrderManager : nullptr;
    if (!order) return;
    if (drawable) order->UpdatePosition(drawable);
    for (BaseBehaviour* child : children)
        if (auto* node = dynamic_cast<Node*>(child)) node->UpdateRenderOrder();
}

// Null is expected: children that are not nodes fail the cast, and copies already destroyed come
// from empty handles.
void Node::UpdateChildrenVisibility(Node* node, bool visibility, float opacity) {
    if (!node) return;
    const bool effectiveVisible = visibility && node->visible;
    const float effectiveOpacity = opacity * node->opacity;
    node->visibleInHierarchy = effectiveVisible;
    node->opacityInHierarchy = effectiveOpacity;
    if (node->drawable) node->drawable->UpdateVisibility(effectiveVisible, effectiveOpacity);
    for (BaseBehaviour* child : node->children)
        UpdateChildrenVisibility(dynamic_cast<Node*>(child), effectiveVisible, effectiveOpacity);
    for (const engine::Handle<BaseBehaviour>& copy : node->instantiatedChildren)
        UpdateChildrenVisibility(dynamic_cast<Node*>(copy.get()), effectiveVisible, effectiveOpacity);
}

void Node::UpdateChildrenVisibility(Scene* scene) {
    if (!scene) return;
    for (BaseBehaviour* child : scene->children) UpdateChildrenVisibility(dynamic_cast<Node*>(child), true, 1.0f);
    for (const engine::Handle<BaseBehaviour>& copy : scene->instantiatedChildren)
        UpdateChildrenVisibility(dynamic_cast<Node*>(copy.get()), true, 1.0f);
}

}  // namespace ViziVuzuza
