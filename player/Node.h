#pragma once

#include "player/BaseBehaviour.h"

namespace ViziVuzuza {

// One node of a scene's tree. Its own visibility and opacity combine with those of its node
// ancestors; the combined values are handed down to the drawables of the subtree.
class Node : public BaseBehaviour {
public:
    static constexpr const char* ClassName = "Node";

    float opacity = 1.0f;  // own, 0..1
    bool visible = true;   // own
    // What the hierarchy handed down last: the AND of the visible flags and the product of the
    // opacities from the scene down to this node.
    bool visibleInHierarchy = true;
    float opacityInHierarchy = 1.0f;
    // Depth-first, parent-first number within the scene and the parent node's number (the first
    // node's own number for top-level nodes); written by Scene::UpdateHierarchyOrder.
    int hierarchyIndex = 0;
    int hieraryIndexParent = 0;

    void Reset() override;

    bool Visible() const { return visible; }
    void SetVisible(bool value);
    float Opacity() const { return opacity; }
    // Clamped to 0..1.
    void SetOpacity(float value);
    // Combines the ancestors' values and hands the result down this subtree.
    void UpdateVisibility();
    // The node's drawable and those of its whole subtree may have moved in the drawing order.
    void UpdateRenderOrder();

    static void UpdateChildrenVisibility(Node* node, bool visibility, float opacity);
    // Every top-level node and run-time copy of the scene, from (true, 1).
    static void UpdateChildrenVisibility(Scene* scene);
};

}  // namespace ViziVuzuza
