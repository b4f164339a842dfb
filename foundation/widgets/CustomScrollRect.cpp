/*
 * Extends the engine's scroll view with nested dragging, centring on children, scrollbar fading
 * and tweened scrolls. A drag is either handled here or passed to the nearest enclosing
 * CustomScrollRect, and useParent holds that choice until the drag ends. Scrolls started from code
 * run through StartScroll, which disables the view, moves the content from a tween and restores
 * the enabled state when the last running scroll ends. The child calculations read contentBounds_,
 * so UpdateBounds has to come before them.
 */
#include "foundation/widgets/CustomScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/CloneMap.h"
#include "engine/core/Entity.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

using engine::Mathf;
using engine::Vector2;

namespace {

// Edge corrections below one unit are left alone.
Vector2 DropSmall(Vector2 v) {
    if (std::fabs(v.x) < 1) v.x = 0;
    if (std::fabs(v.y) < 1) v.y = 0;
    return v;
}

bool IsLeft(const engine::PointerEventData& e) { return e.button == engine::PointerEventData::InputButton::Left; }

}  // namespace

Vector2 CustomScrollRect::GetAnchoredPosition() const {
    engine::RectTransform* c = content();
    return c ? c->anchoredPosition() : Vector2(0, 0);
}

// Distance in x that ScrollToChild adds to the content position: a child at local x 300 with
// bounds starting at -100 gives -200. The caller must make sure that content exists and the index
// is valid.
float CustomScrollRect::ChildDelta(int index) const {
    engine::Transform* child = content()->GetChild(index);
    return -child->localPosition().x - contentBounds_.min().x;
}

// Searches first to last inclusive, limited to existing children. Callers recognise an empty
// result by an index below 0.
CustomScrollRect::Choice CustomScrollRect::NearestChild(int first, int last) const {
    Choice best;
    engine::RectTransform* c = content();
    if (!c) return best;
    const float speed = velocity_.x;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = std::max(0, first); i <= last && i < c->childCount(); ++i) {
        engine::Transform* child = c->GetChild(i);
        if (!child->entity() || !child->entity()->activeSelf()) continue;
        const float d = ChildDelta(i);
        // While moving, only children on the matching side qualify: at speed 5, deltas 40 and -10
        // select 40 although -10 is nearer. At speed 0 both sides count.
        const bool candidate = speed == 0 || (speed > 1 && d > 0) || (speed < -1 && d < 0);
        if (!candidate) continue;
        // The strict comparison lets the lower index win a tie.
        if (std::fabs(d) < bestDistance) {
            bestDistance = std::fabs(d);
            best.index = i;
            best.d = d;
        }
    }
    return best;
}

// Returns the edge correction with x replaced by the chosen child's distance. The callback fires
// on each call that finds a child, not only when the child changes, so listeners must accept
// repeats.
Vector2 CustomScrollRect::CalculateChildOffset() {
    UpdateBounds();
    Vector2 off = DropSmall(CalculateOffset(Vector2(0, 0)));
    engine::RectTransform* c = content();
    if (centerOnChild && c && horizontal_) {
        const Choice choice = NearestChild(0, c->childCount() - 1);
        if (choice.index >= 0) {
            off.x = choice.d;
            onCenterOnChild(choice.index);
        }
    }
    return off;
}

void CustomScrollRect::UpdateBounds() {
    engine::ScrollRect::UpdateBounds();
    if (!disableIfFits) return;
    // The comparison is strict: content exactly as large as the view counts as fitting.
    verticalEnabled = vertical_ && viewBounds_.size().y < contentBounds_.size().y;
    horizontalEnabled = horizontal_ && viewBounds_.size().x < contentBounds_.size().x;
    if (!hideScrollBars) SetScrollBarsVisible(horizontalEnabled || verticalEnabled);
}

void CustomScrollRect::FadeScrollbars(float alpha, float duration) {
    for (engine::Scrollbar* bar : {horizontalScrollbar(), verticalScrollbar()}) {
        if (!bar || !bar->handleRect() || !bar->handleRect()->entity()) continue;
        // Only the graphic on the handle's entity is faded.
        if (auto* g = bar->handleRect()->entity()->GetBehaviour<engine::Graphic>()) g->CrossFadeAlpha(alpha, duration, true);
    }
}

void CustomScrollRect::SetScrollBarsVisible(bool visible) {
    // LateUpdate may ask every frame; comparing with the stored state starts a fade only on a
    // change.
    if (visible == scrollbarsVisible_) return;
    scrollbarsVisible_ = visible;
    FadeScrollbars(visible ? 1.0f : 0.0f, visible ? 0.05f : 0.1f);
}

void CustomScrollRect::StopMovement() { velocity_ = Vector2(0, 0); }

void CustomScrollRect::OnEnable() {
    parentScroll.reset();
    // The walk goes upwards and ends at the first match, so the nearest enclosing view is chosen.
    for (engine::Entity* e = entity()->parent(); e && !parentScroll; e = e->parent()) {
        parentScroll = engine::Handle<CustomScrollRect>(e->GetBehaviour<CustomScrollRect>());
    }
    engine::ScrollRect::OnEnable();
    if (hideScrollBars) {
        // Calls the fade directly, since SetScrollBarsVisible would do nothing if the stored state
        // were already hidden.
        FadeScrollbars(0, 0);
        scrollbarsVisible_ = false;
    } else {
        scrollbarsVisible_ = true;
    }
    dragging_ = false;
}

void CustomScrollRect::OnDisable() { engine::ScrollRect::OnDisable(); }

void CustomScrollRect::OnDestroy() {
    // Must be set before the tween is stopped: its final callback checks the flag and then neither
    // raises onScrollEnd nor re-enables the view.
    destroyed_ = true;
    if (scrollTween) scrollTween->Stop();
    Tween::Stop(this);
    engine::ScrollRect::OnDestroy();
}

CustomScrollRect::CustomScrollRect() {
    motion_.snapDistance = 2;
    motion_.stopSlowReturns = false;
    motion_.stepWithoutTime = true;
    motion_.dragSpeedFollow = 20;
}

Vector2 CustomScrollRect::SettleStep(Vector2 current, Vector2 position, Vector2 offset) {
    // At rest with nothing to move, the content position is not written.
    if (position == current && velocity_ == Vector2(0, 0)) return offset;
    // The correction is computed for the proposed move, so clamped content is brought back within
    // its limits before it is placed.
    if (movementType == MovementType::Clamped && velocity_ != Vector2(0, 0)) position += CalculateOffset(position - current);
    SetContentAnchoredPosition(position);
    return offset;
}

void CustomScrollRect::LateUpdate() {
    StepFrame();
    if (hideScrollBars && (horizontalScrollbar() || verticalScrollbar())) {
        // The limit is on the squared speed, so the bars need more than 3 units: (3, 0) gives 9
        // and stays hidden, (2, 3) gives 13 and shows.
        if (dragging_ || velocity_.SqrMagnitude() > 9) {
            SetScrollBarsVisible(movementType != MovementType::Clamped);
        } else {
            SetScrollBarsVisible(false);
        }
    }
}

std::unique_ptr<engine::Behaviour> CustomScrollRect::Clone() const {
    auto copy = std::make_unique<CustomScrollRect>();
    CopyScrollRectTo(*copy);
    // Mid-scroll the view is switched off only until its scroll ends; the copy has no scroll
    // running to switch it back on, so it takes the state the scroll will restore.
    if (runningScrolls_ > 0) copy->SetEnabled(savedEnabled_);
    copy->r = r;
    copy->hideScrollBars = hideScrollBars;
    copy->centerOnChild = centerOnChild;
    copy->disableIfFits = disableIfFits;
    return copy;
}

void CustomScrollRect::RemapReferences(const engine::CloneMap& map) {
    engine::ScrollRect::RemapReferences(map);
    r = map.Map(r);
}

void CustomScrollRect::OnInitializePotentialDrag(engine::PointerEventData& e) {
    if (!IsLeft(e)) return;
    // The enclosing view is told as well, because which of the two takes the drag is decided only
    // in OnBeginDrag.
    if (parentScroll) parentScroll->OnInitializePotentialDrag(e);
    velocity_ = Vector2(0, 0);
}

void CustomScrollRect::OnBeginDrag(engine::PointerEventData& e) {
    if (!IsLeft(e) || dragging_) return;
    // An inactive view passes the drag outwards, or drops it if there is no view around it.
    if (!IsActive()) {
        if (parentScroll) {
            useParent = true;
            parentScroll->OnBeginDrag(e);
        }
        return;
    }
    if (parentScroll) {
        const float dx = std::fabs(e.delta.x);
        const float dy = std::fabs(e.delta.y);
        // A drag across this view's direction belongs to the view around it.
        const bool handOver = (dy >= dx && horizontal()) || (dx > dy && vertical());
        // In a horizontal view a delta of (3, -8) goes to the parent, and so does a tie such as
        // (5, 5).
        if (handOver) {
            useParent = true;
            parentScroll->OnBeginDrag(e);
            return;
        }
    }
    useParent = false;
    engine::ScrollRect::OnBeginDrag(e);
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(content(), e.pressPosition, e.pressEventCamera(),
                                                                     localPressPosition);
    onScrollStart();
}

void CustomScrollRect::OnDrag(engine::PointerEventData& e) {
    if (!IsLeft(e)) return;
    if (useParent) {
        if (parentScroll) parentScroll->OnDrag(e);
        return;
    }
    engine::ScrollRect::OnDrag(e);
}

void CustomScrollRect::OnEndDrag(engine::PointerEventData& e) {
    if (!IsLeft(e)) return;
    if (useParent) {
        // Cleared before forwarding, so the next drag is decided afresh.
        useParent = false;
        if (parentScroll) parentScroll->OnEndDrag(e);
        return;
    }
    dragging_ = false;
    // Reports the release of the drag; velocity_ is not cleared here, so the content may still be
    // moving.
    onScrollEnd();
}

// The empty override keeps the base class from reacting to scroll events.
void CustomScrollRect::OnScroll(engine::PointerEventData&) {}

// Each call needs one matching EndProgrammaticScroll. Two overlapping scrolls count 1, 2, 1, 0,
// and only the step back to 0 restores the state.
void CustomScrollRect::BeginProgrammaticScroll() {
    // Overlapping scrolls share one saved state, so the last to end puts back what the first found.
    if (runningScrolls_++ == 0) savedEnabled_ = enabled();
    velocity_ = Vector2(0, 0);
    SetEnabled(false);
}

void CustomScrollRect::EndProgrammaticScroll() {
    // An end without a begin is ignored, so the count cannot drop below zero.
    if (runningScrolls_ == 0) return;
    if (--runningScrolls_ == 0 && !destroyed_) SetEnabled(savedEnabled_);
}

// With keep the target is absolute and the tween is remembered in scrollTween; otherwise it is an
// offset. From (100, 0), a target of (-50, 0) ends at (-50, 0) with keep and at (50, 0) without.
std::shared_ptr<Tween::Base> CustomScrollRect::StartScroll(Vector2 target, float time, Tween::EaseType ease, bool keep) {
    BeginProgrammaticScroll();
    onScrollStart();
    const Vector2 from = GetAnchoredPosition();
    const Vector2 to = keep ? target : from + target;
    // The callbacks hold a handle instead of this, so they can detect that the view is gone.
    engine::Handle<CustomScrollRect> self(this);
    auto tween = Tween::Value(time, 0)->Ease(ease);
    tween->OnUpdate([self, from, to](float v) {
        CustomScrollRect* s = self.get();
        if (!s || s->destroyed_ || !s->content()) return;
        // Clamping stops an overshooting ease from carrying the content beyond either end.
        s->content()->SetAnchoredPosition(Vector2::Lerp(from, to, Mathf::Clamp01(v)));
        s->UpdateBounds();
        s->UpdateScrollbars(Vector2(0, 0));
        // Called for its onCenterOnChild notification; the returned offset is not used.
        s->CalculateChildOffset();
    });
    // The tween owns its callbacks, so capturing a shared pointer to itself would form a cycle and
    // keep it alive.
    std::weak_ptr<Tween::Base> weak = tween;
    tween->OnFinal([self, weak, keep] {
        CustomScrollRect* s = self.get();
        if (!s) return;
        // A kept scroll restores the view and releases scrollTween before onScrollEnd, so a
        // listener can start another scroll from a settled state. A relative one notifies first,
        // while its scroll still counts as running.
        if (keep) {
            s->EndProgrammaticScroll();
            // Clears the member only if it still refers to this tween, so a newer scroll is not
            // forgotten.
            if (s->scrollTween == weak.lock()) s->scrollTween.reset();
            if (!s->destroyed_) s->onScrollEnd();
        } else {
            if (!s->destroyed_) s->onScrollEnd();
            s->EndProgrammaticScroll();
        }
    });
    // Stored before Start, so that a final callback running during Start would find it and clear
    // it.
    if (keep) scrollTween = tween;
    tween->Start();
    return tween;
}

std::shared_ptr<Tween::Base> CustomScrollRect::ScrollTo(float x, float y, float time) {
    if (scrollTween) {
        // The local copy keeps the tween alive while its final callback resets scrollTween.
        auto running = scrollTween;
        running->Stop();
    }
    onScrollTo(Vector2(x, y));
    return StartScroll(Vector2(x, y), time, Tween::EaseType::easeOutExpo, true);
}

// Does not stop a running ScrollTo and is not remembered, so a later ScrollTo does not stop it
// either.
std::shared_ptr<Tween::Base> CustomScrollRect::AddScroll(float x, float y) {
    return StartScroll(Vector2(x, y), 0.25f, Tween::EaseType::easeInOutQuad, false);
}

bool CustomScrollRect::ScrollToChild(int target, float time) {
    engine::RectTransform* c = content();
    if (!c || target < 0 || target >= c->childCount()) return false;
    const float d = ChildDelta(target);
    // A child within 128 units counts as already reached: nothing moves and the result is false.
    if (std::fabs(d) <= 128) return false;
    const float offsetY = DropSmall(CalculateOffset(Vector2(0, 0))).y;
    const Vector2 at = GetAnchoredPosition();
    // With the content at x -100 and d -200 the target is -300; y changes only by the edge
    // correction.
    ScrollTo(at.x + d, at.y + offsetY, time);
    return true;
}

bool CustomScrollRect::ScrollNext() {
    engine::RectTransform* c = content();
    if (!centerOnChild || !c || !horizontal_) return false;
    UpdateBounds();
    // The last child cannot be the current one.
    const Choice current = NearestChild(0, c->childCount() - 2);
    if (current.index < 0) return false;
    // The search ended one child early, so index + 1 exists. With a single child the range is
    // empty and the method has already returned false.
    return ScrollToChild(current.index + 1, 1);
}

bool CustomScrollRect::ScrollPrevious() {
    engine::RectTransform* c = content();
    if (!centerOnChild || !c || !horizontal_) return false;
    UpdateBounds();
    // Starting at 1 guarantees that the child before the chosen one exists.
    const Choice current = NearestChild(1, c->childCount() - 1);
    if (current.index < 0) return false;
    return ScrollToChild(current.index - 1, 1);
}

bool CustomScrollRect::ScrollTo(int index) {
    engine::RectTransform* c = content();
    if (!centerOnChild || !c || index < 0 || index >= c->childCount() || !horizontal_) return false;
    UpdateBounds();
    // Uses a duration of 0, but still goes through the tween and its callbacks.
    return ScrollToChild(index, 0);
}
