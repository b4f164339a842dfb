#pragma once

#include <cstdint>

#include "player/render/IRenderOrder.h"

namespace ViziVuzuza::Components {

// The face of a node's drawable (its mesh component) that the book tree drives: its place in the
// drawing order, the visibility and opacity the node hierarchy hands down, and its number in the
// scene's depth-first order. The tree knows this face, not the mesh kind.
class NodeDrawable : public IRenderOrder {
public:
    // The combined visibility and opacity of the node and its ancestors.
    virtual void UpdateVisibility(bool visibility, float opacity) = 0;
    // The node's depth-first number within its scene and its parent node's number.
    virtual void SetHierarchyIndex(int32_t own, int32_t parent) = 0;
};

}  // namespace ViziVuzuza::Components
