/*
 * Turns a layer number into the wish the manager sorts by, and passes the number handed back on to
 * the owner.
 */
#include "player/render/RenderOrder.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace ViziVuzuza {

// The stored wish starts equal to the real one, so a sort is right before any move is reported.
RenderOrder::RenderOrder(int32_t order, std::function<void(int)> update)
    : renderOrder(order), onUpdate(std::move(update)), sortingOrder_(LayerKey(order)) {}

int32_t RenderOrder::LayerKey(int64_t layer) {
    // Layer 3 gives 3,000,000; layer 3000 would give 3,000,000,000 and is held at 2,147,483,647.
    int64_t key = layer * kLayerStep;
    return static_cast<int32_t>(std::clamp<int64_t>(key, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t RenderOrder::VirtualRenderOrder() const { return LayerKey(renderOrder); }

void RenderOrder::SetRendererSortingOrder(int32_t value) {
    rendererSortingOrder_ = value;
    if (onUpdate) onUpdate(value);
}

}  // namespace ViziVuzuza
