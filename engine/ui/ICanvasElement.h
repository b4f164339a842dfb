#pragma once

namespace engine {

class Transform;

// The phases of the per-frame canvas update: layout first, then graphics.
enum class CanvasUpdate {
    Prelayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
};

// Something the canvas update rebuilds. Elements unregister themselves before they go away.
class ICanvasElement {
public:
    virtual ~ICanvasElement() = default;
    virtual void Rebuild(CanvasUpdate executing) = 0;
    virtual Transform* elementTransform() const = 0;
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}
    virtual bool IsDestroyed() const { return false; }
};

}  // namespace engine
