#pragma once

#include <cstdint>
#include <functional>

#include "player/render/IRenderOrder.h"

namespace ViziVuzuza {

// A fixed drawing layer for things that are not nodes (the layers of a popup game): it always asks
// for renderOrder x 1,000,000 and tells its owner every number it is handed.
class RenderOrder : public IRenderOrder {
public:
    static constexpr int64_t kLayerStep = 1000000;

    RenderOrder(int32_t renderOrder, std::function<void(int)> onUpdate);

    int32_t renderOrder = 0;
    std::function<void(int)> onUpdate;

    int32_t VirtualRenderOrder() const override;
    int32_t SortingOrder() const override { return sortingOrder_; }
    void SetSortingOrder(int32_t value) override { sortingOrder_ = value; }
    int32_t RendererSortingOrder() const override { return rendererSortingOrder_; }
    // Stores the value and tells onUpdate, also when it did not change.
    void SetRendererSortingOrder(int32_t value) override;

    // The layer's key, computed wide and kept within 32 bits so very high layers cannot wrap round
    // into the back.
    static int32_t LayerKey(int64_t layer);

private:
    int32_t sortingOrder_ = 0;
    int32_t rendererSortingOrder_ = 0;
};

}  // namespace ViziVuzuza
