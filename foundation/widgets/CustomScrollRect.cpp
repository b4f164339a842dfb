#include "foundation/widgets/CustomScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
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

float CustomScrollRect::ChildDelta(int index) const {
    engine::Transform* child = content()->GetChild(index);
    return -child->localPosition().x - contentBounds_.min().x;
}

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
        const bool candidate = speed == 0 || (speed > 1 && d > 0) || (speed < -1 && d < 0);
        if (!candidate) continue;
        if (std::fabs(d) < bestDistance) {
            bestDistance = std::fabs(d);
            best.index = i;
            best.d = d;
        }
    }
    return best;
}

Vector2 CustomScrollRect::CalculateChildOffset() {
    UpdateBounds();
    Vector2 off = DropSmall(CalculateOffset(Vector2(0, 0)));
    engine::RectTransform* c = content();
    if (m_CenterOnChild && c && horizontal_) {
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
    if (!m_DisableIfFits) return;
    m_VerticalEnabled = vertical_ && viewBounds_.size().y < contentBounds_.size().y;
    m_HorizontalEnabled = horizontal_ && viewBounds_.size().x < contentBounds_.size().x;
    if (!m_HideScrollBars) SetScrollBarsVisible(m_HorizontalEnabled || m_VerticalEnabled);
}

void CustomScrollRect::FadeScrollbars(float alpha, float duration) {
    for (engine::Scrollbar* bar : {horizontalScrollbar(), verticalScrollbar()}) {
        if (!bar || !bar->handleRect() || !bar->handleRect()->entity()) continue;
        if (auto* g = bar->handleRect()->entity()->GetBehaviour<engine::Graphic>()) g->CrossFadeAlpha(alpha, duration, true);
    }
}

void CustomScrollRect::SetScrollBarsVisible(bool visible) {
    if (visible == m_ScrollbarsVisible) return;
    m_ScrollbarsVisible = visible;
    FadeScrollbars(visible ? 1.0f : 0.0f, visible ? 0.05f : 0.1f);
}

void CustomScrollRect::StopMovement() { velocity_ = Vector2(0, 0); }

void CustomScrollRect::OnEnable() {
    parentScroll.reset();
    for (engine::Entity* e = entity()->parent(); e && !parentScroll; e = e->parent()) {
        parentScroll = engine::Handle<CustomScrollRect>(e->GetBehaviour<CustomScrollRect>());
    }
    engine::ScrollRect::OnEnable();
    if (m_HideScrollBars) {
        FadeScrollbars(0, 0);
        m_ScrollbarsVisible = false;
    } else {
        m_ScrollbarsVisible = true;
    }
    dragging_ = false;
}

void CustomScrollRect::OnDisable() { engine::ScrollRect::OnDisable(); }

void CustomScrollRect::OnDestroy() {
    destroyed_ = true;
    if (scrollTween) scrollTween->Stop();
    Tween::Stop(this);
    engine::ScrollRect::OnDestroy();
}

void CustomScrollRect::LateUpdate() {
    engine::RectTransform* c = content();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float dt = engine::Time::unscaledDeltaTime();
    const Vector2 offset = CalculateChildOffset();

    if (!dragging_ && (offset != Vector2(0, 0) || velocity_ != Vector2(0, 0))) {
        const Vector2 current = c->anchoredPosition();
        Vector2 position = current;
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                if (std::fabs(offset[axis]) <= 2) {
                    // Close enough: jump the rest of the way.
                    position[axis] = current[axis] + offset[axis];
                    velocity_[axis] = 0;
                    SetContentAnchoredPosition(position);
                } else {
                    float speed = velocity_[axis];
                    position[axis] = Mathf::SmoothDamp(current[axis], current[axis] + offset[axis], speed, elasticity,
                                                       Mathf::Infinity, dt);
                    velocity_[axis] = speed;
                }
            } else if (inertia) {
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (velocity_ != Vector2(0, 0)) {
            if (movementType == MovementType::Clamped) position += CalculateOffset(position - current);
            SetContentAnchoredPosition(position);
        }
    }

    if (dragging_ && inertia && dt > 0) {
        const Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, newVelocity, Mathf::Clamp01(dt * 20));
    }

    if (!(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) || c->anchoredPosition() != prevPosition_) {
        UpdateScrollbars(offset);
        onValueChanged(normalizedPosition());
        UpdatePrevData();
    }

    if (m_HideScrollBars && (horizontalScrollbar() || verticalScrollbar())) {
        if (dragging_ || velocity_.SqrMagnitude() > 9) {
            SetScrollBarsVisible(movementType != MovementType::Clamped);
        } else {
            SetScrollBarsVisible(false);
        }
    }
}

void CustomScrollRect::OnInitializePotentialDrag(engine::PointerEventData& e) {
    if (!IsLeft(e)) return;
    if (parentScroll) parentScroll->OnInitializePotentialDrag(e);
    velocity_ = Vector2(0, 0);
}

void CustomScrollRect::OnBeginDrag(engine::PointerEventData& e) {
    if (!IsLeft(e) || dragging_) return;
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
        useParent = false;
        if (parentScroll) parentScroll->OnEndDrag(e);
        return;
    }
    dragging_ = false;
    onScrollEnd();
}

void CustomScrollRect::OnScroll(engine::PointerEventData&) {}

void CustomScrollRect::BeginProgrammaticScroll() {
    // Overlapping scrolls share one saved state, so the last to end puts back what the first found.
    if (runningScrolls_++ == 0) savedEnabled_ = enabled();
    velocity_ = Vector2(0, 0);
    SetEnabled(false);
}

void CustomScrollRect::EndProgrammaticScroll() {
    if (runningScrolls_ == 0) return;
    if (--runningScrolls_ == 0 && !destroyed_) SetEnabled(savedEnabled_);
}

std::shared_ptr<Tween::Base> CustomScrollRect::ScrollTo(float x, float y, float time) {
    if (scrollTween) {
        auto running = scrollTween;
        running->Stop();
    }
    m_OnScrollTo(Vector2(x, y));
    BeginProgrammaticScroll();
    onScrollStart();
    const Vector2 from = GetAnchoredPosition();
    const Vector2 to(x, y);
    engine::Handle<CustomScrollRect> self(this);
    auto tween = Tween::Value(time, 0)->Ease(Tween::EaseType::easeOutExpo);
    tween->OnUpdate([self, from, to](float v) {
        CustomScrollRect* s = self.get();
        if (!s || s->destroyed_ || !s->content()) return;
        s->content()->SetAnchoredPosition(Vector2::Lerp(from, to, Mathf::Clamp01(v)));
        s->UpdateBounds();
        s->UpdateScrollbars(Vector2(0, 0));
        s->CalculateChildOffset();
    });
    std::weak_ptr<Tween::Base> weak = tween;
    tween->OnFinal([self, weak] {
        CustomScrollRect* s = self.get();
        if (!s) return;
        s->EndProgrammaticScroll();
        if (s->scrollTween == weak.lock()) s->scrollTween.reset();
        if (!s->destroyed_) s->onScrollEnd();
    });
    scrollTween = tween;
    tween->Start();
    return tween;
}

std::shared_ptr<Tween::Base> CustomScrollRect::AddScroll(float x, float y) {
    BeginProgrammaticScroll();
    onScrollStart();
    const Vector2 from = GetAnchoredPosition();
    const Vector2 to = from + Vector2(x, y);
    engine::Handle<CustomScrollRect> self(this);
    auto tween = Tween::Value(0.25f, 0)->Ease(Tween::EaseType::easeInOutQuad);
    tween->OnUpdate([self, from, to](float v) {
        CustomScrollRect* s = self.get();
        if (!s || s->destroyed_ || !s->content()) return;
        s->content()->SetAnchoredPosition(Vector2::Lerp(from, to, Mathf::Clamp01(v)));
        s->UpdateBounds();
        s->UpdateScrollbars(Vector2(0, 0));
        s->CalculateChildOffset();
    });
    tween->OnFinal([self] {
        CustomScrollRect* s = self.get();
        if (!s) return;
        if (!s->destroyed_) s->onScrollEnd();
        s->EndProgrammaticScroll();
    });
    tween->Start();
    return tween;
}

bool CustomScrollRect::ScrollToChild(int target, float time) {
    engine::RectTransform* c = content();
    if (!c || target < 0 || target >= c->childCount()) return false;
    const float d = ChildDelta(target);
    if (std::fabs(d) <= 128) return false;
    const float offsetY = DropSmall(CalculateOffset(Vector2(0, 0))).y;
    const Vector2 at = GetAnchoredPosition();
    ScrollTo(at.x + d, at.y + offsetY, time);
    return true;
}

bool CustomScrollRect::ScrollNext() {
    engine::RectTransform* c = content();
    if (!m_CenterOnChild || !c || !horizontal_) return false;
    UpdateBounds();
    // The last child cannot be the current one.
    const Choice current = NearestChild(0, c->childCount() - 2);
    if (current.index < 0) return false;
    return ScrollToChild(current.index + 1, 1);
}

bool CustomScrollRect::ScrollPrevious() {
    engine::RectTransform* c = content();
    if (!m_CenterOnChild || !c || !horizontal_) return false;
    UpdateBounds();
    const Choice current = NearestChild(1, c->childCount() - 1);
    if (current.index < 0) return false;
    return ScrollToChild(current.index - 1, 1);
}

bool CustomScrollRect::ScrollTo(int index) {
    engine::RectTransform* c = content();
    if (!m_CenterOnChild || !c || index < 0 || index >= c->childCount() || !horizontal_) return false;
    UpdateBounds();
    return ScrollToChild(index, 0);
}
