/*
 * Stores layout sizes set by hand and asks for a new layout when a value really changes.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/ui/LayoutRebuilder.h"

namespace engine {

void LayoutElement::Set(float& field, float v) {
    if (field == v) return;
    field = v;
    SetDirty();
}

void LayoutElement::SetIgnoreLayout(bool v) {
    if (ignoreLayout_ == v) return;
    ignoreLayout_ = v;
    SetDirty();
}

void LayoutElement::SetLayoutPriority(int v) {
    if (layoutPriority_ == v) return;
    layoutPriority_ = v;
    SetDirty();
}

void LayoutElement::SetDirty() {
    // Before it has an entity, an element just keeps its values.
    if (entity()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

}  // namespace engine
