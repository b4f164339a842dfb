#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

namespace ViziVuzuza::Components {

// The behaviour at the root of a ready-made template that a node places ("velquin_prefab"). The
// drawing order hands it the running sorting-order counter right after giving the node's template
// component its own number; a template that draws several layers of its own lowers the counter to
// take the numbers below for its renderers. The base takes none.
class VelquinPrefab : public engine::Behaviour {
public:
    virtual void SetRenderOrder(int32_t& renderOrder) { (void)renderOrder; }
};

}  // namespace ViziVuzuza::Components
