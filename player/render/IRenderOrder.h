#pragma once

#include <cstdint>

namespace ViziVuzuza {

// A drawable the render-order manager numbers: it asks for an order (higher is nearer the viewer),
// the manager sorts by the copy of that wish taken at the last reported move and hands back the
// engine sorting order it should draw with.
class IRenderOrder {
public:
    virtual ~IRenderOrder() = default;

    virtual int32_t VirtualRenderOrder() const = 0;
    virtual int32_t SortingOrder() const = 0;
    virtual void SetSortingOrder(int32_t value) = 0;
    virtual int32_t RendererSortingOrder() const = 0;
    // Applies the number to the drawable's renderers.
    virtual void SetRendererSortingOrder(int32_t value) = 0;
    // A drawable that draws several layers of its own (a template copy) takes further numbers below
    // the one it was just given by lowering the running counter; the others leave it.
    virtual void SetRenderOrder(int32_t& renderOrder) { (void)renderOrder; }
};

}  // namespace ViziVuzuza
