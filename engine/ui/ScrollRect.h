#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/Bounds.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ICanvasElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// A view that moves a content rectangle by dragging: elastic (springs back past the ends),
// clamped or unrestricted, with inertia after release and optional scrollbars kept in step. The
// per-frame motion runs after every LateUpdate's changes, in the behaviour's own LateUpdate.
class ScrollRect : public UIBehaviour,
                   public ICanvasElement,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    ScrollRect() = default;
    ~ScrollRect() override;

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* r) { content_ = Handle<RectTransform>(r); }
    // The visible area: the viewport when set, else this rectangle.
    RectTransform* viewRect() const;
    RectTransform* viewport() const { return viewport_.get(); }
    void SetViewport(RectTransform* r) { viewport_ = Handle<RectTransform>(r); }
    virtual bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool v) { horizontal_ = v; }
    virtual bool vertical() const { return vertical_; }
    void SetVertical(bool v) { vertical_ = v; }
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    Scrollbar* horizontalScrollbar() const { return horizontalScrollbar_.get(); }
    void SetHorizontalScrollbar(Scrollbar* s);
    Scrollbar* verticalScrollbar() const { return verticalScrollbar_.get(); }
    void SetVerticalScrollbar(Scrollbar* s);
    Event<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    virtual void StopMovement() { velocity_ = Vector2(0, 0); }

    // 0..1 of the scrollable range on each axis (0 left and bottom).
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition();
    float verticalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    virtual void SetNormalizedPosition(float value, int axis);

    // The amount that brings content moved by `delta` back over the view's edges it leaves.
    Vector2 CalculateOffset(Vector2 delta) const;
    // How far content pulled `overStretching` past an edge of a view `viewSize` long shows.
    static float RubberDelta(float overStretching, float viewSize);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    void Rebuild(CanvasUpdate executing) override;
    Transform* elementTransform() const override { return entity() ? &transform() : nullptr; }
    bool IsDestroyed() const override { return UIBehaviour::IsDestroyed(); }
    bool IsActive() const override { return UIBehaviour::IsActive() && content_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }

    // Copies carry the settings and the references (content, viewport, scrollbars); references
    // inside the copied tree point at their copies.
    std::unique_ptr<Behaviour> Clone() const override;
    void RemapReferences(const CloneMap& map) override;

protected:
    // Where the frame step of one kind of view departs from the plain view's (the defaults).
    struct Motion {
        // Elastic returns of this many units or fewer close in one jump (0: never).
        float snapDistance = 0;
        // An elastic return slower than one unit a second stops.
        bool stopSlowReturns = true;
        // Frames that took no time are stepped too.
        bool stepWithoutTime = false;
        // Per second: how quickly the speed follows the content while dragging.
        float dragSpeedFollow = 10;
    };

    // The settings (not the references, not the listeners) into another view.
    void CopyScrollRectTo(ScrollRect& copy) const;

    // One frame of motion after all updates: springs back, coasts, follows a drag, keeps the
    // scrollbars in step and reports changes. LateUpdate runs it.
    void StepFrame();
    // The correction the frame step closes: the edges'.
    virtual Vector2 FrameOffset() { return CalculateOffset(Vector2(0, 0)); }
    // One axis while not dragging: from `current`, springs back by `offset` (elastic) or coasts
    // (inertia), updating the axis speed; returns the axis position.
    float StepAxis(int axis, float current, float offset, float dt);
    // After the axes stepped: clamps and moves the content; returns the offset the scrollbars show.
    virtual Vector2 SettleStep(Vector2 current, Vector2 position, Vector2 offset);

    Motion motion_;
    virtual void SetContentAnchoredPosition(Vector2 position);
    virtual void UpdateBounds();
    void UpdateScrollbars(Vector2 offset);
    void UpdatePrevData();
    void EnsureLayoutHasRebuilt();
    void SetDirty();
    Bounds GetBounds() const;
    void HookScrollbars();
    void UnhookScrollbars();

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    Handle<Scrollbar> horizontalScrollbar_;
    Handle<Scrollbar> verticalScrollbar_;
    int horizontalListener_ = 0;
    int verticalListener_ = 0;

    Vector2 pointerStartLocalCursor_{0, 0};
    Vector2 contentStartPosition_{0, 0};
    Bounds contentBounds_;
    Bounds viewBounds_;
    Vector2 velocity_{0, 0};
    bool dragging_ = false;
    bool scrolling_ = false;
    Vector2 prevPosition_{0, 0};
    Bounds prevContentBounds_;
    Bounds prevViewBounds_;
    bool hasRebuiltLayout_ = false;
};

}  // namespace engine
