/*
 * Turns the node's world position and scale into an axis-aligned rectangle and passes it to the
 * meshes below. Update does this only when the transform's change count differs from the last one
 * seen or the dirty flag is set. The walk stops at a nested mask, which stores the rectangle,
 * marks itself changed and passes on its own overlap.
 */
#include "player/components/MaskComponent.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/components/MeshComponent.h"

namespace ViziVuzuza::Components {

void MaskComponent::Initialize(const TablePtr& data) {
    if (!data) return;
    const DataVector2 s = HashtableExtensions::Get<DataVector2>(*data, "size", DataVector2{1, 1});
    size = engine::Vector2(s.x, s.y);
}

void MaskComponent::OnEnable() { changed_ = true; }

void MaskComponent::Update() {
    const uint32_t count = transform().changeCount();
    if (!changed_ && count == seenChangeCount_) return;
    changed_ = false;
    seenChangeCount_ = count;
    Calculate();
}

void MaskComponent::Calculate() {
    const engine::Transform& t = transform();
    const engine::Vector3 p = t.position(), scale = t.lossyScale();
    const float w = scale.x * size.x / 2.0f, h = scale.y * size.y / 2.0f;
    // Size is the full extent, hence the halves: position (10, 5), scale (2, 2) and size (4, 3)
    // give x 6 to 14 and y 2 to 8.
    rect = engine::Vector4(p.x - w, p.y - h, p.x + w, p.y + h);
    // Keeps the overlap: x 6 to 14 inside a parent's 0 to 10 becomes 6 to 10.
    if (hasParent)
        rect = engine::Vector4(std::max(rect.x, parentRect.x), std::max(rect.y, parentRect.y), std::min(rect.z, parentRect.z),
                               std::min(rect.w, parentRect.w));
    if (node)
        for (BaseBehaviour* child : node->children) UpdateChildren(child, rect);
}

void MaskComponent::UpdateChildren(BaseBehaviour* child, const engine::Vector4& mask) {
    if (!child) return;
    if (MaskComponent* inner = child->maskComponent; inner && inner != this) {
        // The inner mask narrows this window over its own subtree, in the next frame.
        inner->hasParent = true;
        inner->parentRect = mask;
        inner->MarkChanged();
        return;
    }
    // A picture below a picture is clipped too: the walk goes on below every node.
    if (child->meshComponent) child->meshComponent->SetMask(mask);
    for (BaseBehaviour* grandchild : child->children) UpdateChildren(grandchild, mask);
}

}  // namespace ViziVuzuza::Components
