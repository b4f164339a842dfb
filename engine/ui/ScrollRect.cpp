/*
 * Moves a content rectangle under a view by changing its position from drags, wheel input,
 * scrollbars and a per-frame step. Input handlers place the content at once; StepFrame then
 * springs it back or lets it coast, measures its speed during a drag, and updates scrollbars and
 * listeners when something differs from the last snapshot. The shared state is a pair of bounds,
 * both in the view's local space. They go stale when content or view changes, so UpdateBounds has
 * to run before they are used. After enabling, layout must have run once before sizes mean
 * anything, which EnsureLayoutHasRebuilt sees to.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/CloneMap.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

ScrollRect::~ScrollRect() { CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this); }

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport_.get()) return v;
    return rectTransform();
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) {
    // Must come before the handle is replaced: the listener id belongs to the old scrollbar and
    // could not be removed from it afterwards. This drops the listeners of both bars, and
    // HookScrollbars puts both back.
    UnhookScrollbars();
    horizontalScrollbar_ = Handle<Scrollbar>(s);
    if (isActiveAndEnabled()) HookScrollbars();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* s) {
    UnhookScrollbars();
    verticalScrollbar_ = Handle<Scrollbar>(s);
    if (isActiveAndEnabled()) HookScrollbars();
}

void ScrollRect::HookScrollbars() {
    // An id of 0 means not hooked, so a second call adds no second listener. The lambdas capture a
    // raw this and must not outlive the view.
    if (Scrollbar* h = horizontalScrollbar_.get(); h && !horizontalListener_)
        horizontalListener_ = h->onValueChanged.Add([this](float v) { SetHorizontalNormalizedPosition(v); });
    if (Scrollbar* v = verticalScrollbar_.get(); v && !verticalListener_)
        verticalListener_ = v->onValueChanged.Add([this](float x) { SetVerticalNormalizedPosition(x); });
}

void ScrollRect::UnhookScrollbars() {
    if (Scrollbar* h = horizontalScrollbar_.get(); h && horizontalListener_) h->onValueChanged.Remove(horizontalListener_);
    if (Scrollbar* v = verticalScrollbar_.get(); v && verticalListener_) v->onValueChanged.Remove(verticalListener_);
    horizontalListener_ = verticalListener_ = 0;
}

void ScrollRect::OnEnable() {
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
    HookScrollbars();
    SetDirty();
}

void ScrollRect::OnDisable() {
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    UnhookScrollbars();
    dragging_ = false;
    scrolling_ = false;
    // The next enable has to wait for a fresh layout, since sizes may have changed in between.
    hasRebuiltLayout_ = false;
    velocity_ = Vector2(0, 0);
    if (entity()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ScrollRect::SetDirty() {
    // IsActive also requires content, so a view without any queues nothing. Requests made during a
    // running layout pass are dropped.
    if (!IsActive() || CanvasUpdateRegistry::IsRebuildingLayout()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
}

void ScrollRect::Rebuild(CanvasUpdate executing) {
    // Bounds are measured only after layout, when the content has its final size. The snapshot
    // taken here also keeps the next StepFrame from reporting the layout's own change as
    // scrolling.
    if (executing != CanvasUpdate::PostLayout) return;
    UpdateBounds();
    UpdateScrollbars(Vector2(0, 0));
    UpdatePrevData();
    hasRebuiltLayout_ = true;
}

void ScrollRect::EnsureLayoutHasRebuilt() {
    // Runs the pending canvas update early when a caller needs sizes before the first Rebuild. The
    // second test keeps a call made from inside a layout pass from starting another one.
    if (!hasRebuiltLayout_ && !CanvasUpdateRegistry::IsRebuildingLayout()) CanvasUpdateRegistry::PerformUpdate();
}

Bounds ScrollRect::GetBounds() const {
    RectTransform* c = content_.get();
    RectTransform* v = viewRect();
    if (!c || !v) return Bounds();
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    const Matrix4x4& toView = v->worldToLocalMatrix();
    // The box starts inside out, so the first corner replaces both ends. All four corners are
    // needed because content may be turned relative to the view; the result is the upright box
    // around them.
    Vector3 mn(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    Vector3 mx = mn * -1.0f;
    for (const Vector3& corner : corners) {
        const Vector3 p = toView.MultiplyPoint3x4(corner);
        mn = Vector3::Min(mn, p);
        mx = Vector3::Max(mx, p);
    }
    Bounds b;
    b.SetMinMax(mn, mx);
    return b;
}

void ScrollRect::UpdateBounds() {
    RectTransform* v = viewRect();
    if (!v) return;
    const Rect vr = v->rect();
    viewBounds_ = Bounds(Vector3(vr.center().x, vr.center().y, 0), Vector3(vr.width, vr.height, 0));
    contentBounds_ = GetBounds();
    RectTransform* c = content_.get();
    if (!c) return;
    // Content smaller than the view is treated as filling it, placed by its pivot.
    Vector3 size = contentBounds_.size();
    Vector3 center = contentBounds_.center;
    const Vector2 pivot = c->pivot();
    // Take a view spanning -50..50 and content 60 wide with pivot 0 spanning -50..10. The excess
    // is 40, the center moves from -20 by 40 * 0.5 to 0, and the size becomes 100, so the box is
    // -50..50. The edge at the pivot stays put, nothing counts as hidden, and CalculateOffset asks
    // for no correction.
    const Vector3 excess = viewBounds_.size() - size;
    if (excess.x > 0) {
        center.x -= excess.x * (pivot.x - 0.5f);
        size.x = viewBounds_.size().x;
    }
    if (excess.y > 0) {
        center.y -= excess.y * (pivot.y - 0.5f);
        size.y = viewBounds_.size().y;
    }
    contentBounds_.SetSize(size);
    contentBounds_.center = center;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset(0, 0);
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 mn(contentBounds_.min().x, contentBounds_.min().y);
    Vector2 mx(contentBounds_.max().x, contentBounds_.max().y);
    if (horizontal()) {
        mn.x += delta.x;
        mx.x += delta.x;
        const float maxOffset = viewBounds_.max().x - mx.x;
        const float minOffset = viewBounds_.min().x - mn.x;
        // For a view 0..100 and content 0..300 moved by 20, the content starts at 20, minOffset is
        // -20, and adding it closes the gap. Content is at least as long as the view after
        // UpdateBounds, so there cannot be a real gap at both ends. Gaps within 0.001 are ignored,
        // or rounding would keep the spring running.
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (vertical()) {
        mn.y += delta.y;
        mx.y += delta.y;
        const float maxOffset = viewBounds_.max().y - mx.y;
        const float minOffset = viewBounds_.min().y - mn.y;
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0) return 0;
    // Grows ever more slowly and stays below viewSize. In a view 100 long, a pull of 100 shows 1 -
    // 1 / 1.55 of the view, about 35.5. The sign of the pull is kept.
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * Mathf::Sign(overStretching);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content_.get();
    if (!c) return;
    const Vector2 current = c->anchoredPosition();
    // A locked axis keeps its present coordinate, so a diagonal drag moves the content along the
    // free axis alone. Callers need not filter their positions.
    if (!horizontal()) position.x = current.x;
    if (!vertical()) position.y = current.y;
    if (position.x != current.x || position.y != current.y) {
        c->SetAnchoredPosition(position);
        // The move has made contentBounds_ stale, and callers go on to read it.
        UpdateBounds();
    }
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
    if (Scrollbar* h = horizontalScrollbar_.get()) {
        // The handle covers the visible share: a view of 100 over content of 400 gives 0.25.
        // Pulled 50 past an edge, it shrinks to 50 / 400 = 0.125.
        const float size = contentBounds_.size().x > 0
                               ? Mathf::Clamp01((viewBounds_.size().x - std::fabs(offset.x)) / contentBounds_.size().x)
                               : 1;
        h->SetSize(size);
        // SetValue notifies, so a changed value comes back through the listener into
        // SetNormalizedPosition. The tolerance there ignores differences of up to 0.01 units.
        h->SetValue(horizontalNormalizedPosition());
    }
    if (Scrollbar* v = verticalScrollbar_.get()) {
        const float size = contentBounds_.size().y > 0
                               ? Mathf::Clamp01((viewBounds_.size().y - std::fabs(offset.y)) / contentBounds_.size().y)
                               : 1;
        v->SetSize(size);
        v->SetValue(verticalNormalizedPosition());
    }
}

void ScrollRect::UpdatePrevData() {
    RectTransform* c = content_.get();
    // StepFrame compares against this snapshot, and also takes the drag speed from the distance to
    // prevPosition_.
    prevPosition_ = c ? c->anchoredPosition() : Vector2(0, 0);
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
}

Vector2 ScrollRect::normalizedPosition() { return Vector2(horizontalNormalizedPosition(), verticalNormalizedPosition()); }

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

float ScrollRect::horizontalNormalizedPosition() {
    UpdateBounds();
    const float hidden = contentBounds_.size().x - viewBounds_.size().x;
    // With nothing hidden there is no range to divide by, so the answer is one end or the other.
    // Otherwise, a view 0..100 over content -50..250 hides 200 and gives 50 / 200 = 0.25. Content
    // pulled past an edge gives values outside 0..1.
    if (hidden <= 0 || Mathf::Approximately(hidden, 0)) return viewBounds_.min().x > contentBounds_.min().x ? 1.0f : 0.0f;
    return (viewBounds_.min().x - contentBounds_.min().x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() {
    UpdateBounds();
    const float hidden = contentBounds_.size().y - viewBounds_.size().y;
    if (hidden <= 0 || Mathf::Approximately(hidden, 0)) return viewBounds_.min().y > contentBounds_.min().y ? 1.0f : 0.0f;
    return (viewBounds_.min().y - contentBounds_.min().y) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content_.get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    // The inverse of the normalized getters. For a view 0..100, content 0..300 and value 0.5,
    // hidden is 200, the content should start at -100, and the target lies 100 below the present
    // local position. The value is not clamped, so one outside 0..1 places content past the edge.
    const float contentMin = viewBounds_.min()[axis] - value * hidden;
    const float target = c->localPosition()[axis] + contentMin - contentBounds_.min()[axis];
    Vector3 local = c->localPosition();
    if (std::fabs(local[axis] - target) > 0.01f) {
        local[axis] = target;
        c->SetLocalPosition(local);
        // Stops coasting on this axis, or the next frame would carry the content away from the
        // position just set.
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // Pressing is enough to stop coasting content, even if no drag follows.
    velocity_ = Vector2(0, 0);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActive()) return;
    UpdateBounds();
    pointerStartLocalCursor_ = Vector2(0, 0);
    // Both starting points stay fixed for the whole drag. OnDrag works from the total pointer
    // travel, so edge corrections made in one event do not add up over later ones.
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(),
                                                             pointerStartLocalCursor_);
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !IsActive()) return;
    Vector2 cursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(), cursor))
        return;
    UpdateBounds();
    Vector2 position = contentStartPosition_ + (cursor - pointerStartLocalCursor_);
    // Adding the offset pins the content to the edge, where clamped movement leaves it. Elastic
    // movement then gives part of the pull back: 100 past the left edge of a view 100 wide has
    // offset -100, and subtracting RubberDelta(-100, 100) leaves the content about 35.5 past the
    // edge. Unrestricted movement has a zero offset.
    const Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActive()) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    // Wheel up moves the content down.
    delta.y *= -1;
    // A view that scrolls along one axis takes the stronger wheel component, so an ordinary
    // vertical wheel also scrolls a horizontal list. The vertical sign is already flipped at this
    // point.
    if (vertical() && !horizontal()) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal() && !vertical()) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may be wheeled past the edge here; StepFrame springs it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content_->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate() { StepFrame(); }

float ScrollRect::StepAxis(int axis, float current, float offset, float dt) {
    float& speed = velocity_[axis];
    // Springing back comes before coasting, so inertia acts on this axis only once the elastic
    // offset is zero.
    if (movementType == MovementType::Elastic && offset != 0) {
        if (std::fabs(offset) <= motion_.snapDistance) {
            speed = 0;
            return current + offset;
        }
        // SmoothDamp reads and updates speed, a reference into velocity_, so the return starts
        // with the speed left by the drag and carries on from frame to frame.
        const float position =
            Mathf::SmoothDamp(current, current + offset, speed, elasticity, std::numeric_limits<float>::infinity(), dt);
        if (motion_.stopSlowReturns && std::fabs(speed) < 1) speed = 0;
        return position;
    }
    if (inertia) {
        // The power makes the decay depend on elapsed time, not on the number of frames: at the
        // default 0.135, a speed of 1000 falls to 135 after one second. It would never reach zero
        // by itself, hence the cut-off below 1.
        speed *= std::pow(decelerationRate, dt);
        if (std::fabs(speed) < 1) speed = 0;
        return current + speed * dt;
    }
    speed = 0;
    return current;
}

Vector2 ScrollRect::SettleStep(Vector2 current, Vector2 position, Vector2 offset) {
    if (movementType == MovementType::Clamped) {
        // The offset passed in was measured before the axes moved, so the edges are tested again
        // at the new position. Other movement types keep the offset they were given.
        offset = CalculateOffset(position - current);
        position += offset;
    }
    SetContentAnchoredPosition(position);
    return offset;
}

void ScrollRect::StepFrame() {
    RectTransform* c = content_.get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    Vector2 offset = FrameOffset();
    const bool timed = dt > 0 || motion_.stepWithoutTime;
    if (timed && !dragging_ && (offset != Vector2(0, 0) || velocity_ != Vector2(0, 0))) {
        const Vector2 current = c->anchoredPosition();
        Vector2 position = current;
        // Locked axes are stepped too; SetContentAnchoredPosition discards their movement.
        for (int axis = 0; axis < 2; ++axis) position[axis] = StepAxis(axis, current[axis], offset[axis], dt);
        offset = SettleStep(current, position, offset);
    }
    // Needs its own dt test because stepWithoutTime does not cover the division below. At dt =
    // 0.02 and the default follow rate of 10, the speed moves a fifth of the way to the new one,
    // so a single jerky frame does not decide the release speed, and holding still lets it fade.
    if (dragging_ && inertia && dt > 0) {
        const Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * motion_.dragSpeedFollow);
    }
    if (!(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) || c->anchoredPosition() != prevPosition_) {
        UpdateScrollbars(offset);
        onValueChanged(normalizedPosition());
        // Taken after the listeners ran, so a move they make through SetNormalizedPosition is not
        // reported again next frame.
        UpdatePrevData();
    }
}

void ScrollRect::CopyScrollRectTo(ScrollRect& copy) const {
    // Velocity, drag state and listener ids are left out, so the copy starts at rest and hooks its
    // own listeners. The handles still point at the source's objects until RemapReferences runs.
    copy.SetEnabled(enabled());
    copy.content_ = content_;
    copy.viewport_ = viewport_;
    copy.horizontal_ = horizontal_;
    copy.vertical_ = vertical_;
    copy.movementType = movementType;
    copy.elasticity = elasticity;
    copy.inertia = inertia;
    copy.decelerationRate = decelerationRate;
    copy.scrollSensitivity = scrollSensitivity;
    copy.horizontalScrollbar_ = horizontalScrollbar_;
    copy.verticalScrollbar_ = verticalScrollbar_;
}

std::unique_ptr<Behaviour> ScrollRect::Clone() const {
    auto copy = std::make_unique<ScrollRect>();
    CopyScrollRectTo(*copy);
    return copy;
}

void ScrollRect::RemapReferences(const CloneMap& map) {
    // Still detached from the copied scrollbars (listeners are hooked on enable).
    content_ = map.Map(content_);
    viewport_ = map.Map(viewport_);
    horizontalScrollbar_ = map.Map(horizontalScrollbar_);
    verticalScrollbar_ = map.Map(verticalScrollbar_);
}

}  // namespace engine
