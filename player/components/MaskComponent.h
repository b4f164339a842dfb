#pragma once

#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "player/components/BaseComponent.h"

namespace ViziVuzuza {
class BaseBehaviour;
}

namespace ViziVuzuza::Components {

// A rectangular clip window ("mask"): the meshes below its node draw only inside its rectangle
// (those whose record asks for "clipping"), and a mask below it narrows the window further.
//
// It recomputes only in frames after its transform (or an ancestor's) changed or an enclosing mask
// handed down a new rectangle; disabling it leaves the meshes' masks as they are.
class MaskComponent : public BaseComponent {
public:
    engine::Vector2 size{1, 1};
    bool hasParent = false;
    engine::Vector4 parentRect;  // x min, y min, x max, y max in world units
    engine::Vector4 rect;        // the last one computed, the same form

    void Initialize(const TablePtr& data) override;
    // The window from the node's world position and scale, narrowed by the enclosing mask's; then
    // handed down the subtree.
    void Calculate();
    void UpdateChildren(BaseBehaviour* node, const engine::Vector4& mask);
    // The next frame recomputes.
    void MarkChanged() { changed_ = true; }

    void OnEnable() override;
    void Update() override;

private:
    bool changed_ = true;
    uint32_t seenChangeCount_ = 0;
};

}  // namespace ViziVuzuza::Components
