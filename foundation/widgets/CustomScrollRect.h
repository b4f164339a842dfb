#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/tween/Tween.h"

// The scroll view of the system's canvases: the toolkit's scroll view plus centring on the
// nearest child of the content (carousels), tweened programmatic scrolls, scroll start and end
// callbacks, handing drags across its direction to the enclosing scroll view, scrollbars that
// show only while moving, and axes that switch off when the content fits.
class CustomScrollRect : public engine::ScrollRect {
public:
    engine::ScrollRect* r = nullptr;  // not used
    engine::Event<> onScrollStart;
    engine::Event<> onScrollEnd;
    engine::Event<int> onCenterOnChild;

    bool m_HideScrollBars = false;
    bool m_CenterOnChild = false;
    bool m_DisableIfFits = false;
    engine::Event<engine::Vector2> m_OnScrollTo;

    bool useParent = false;
    // Held weakly: an enclosing view destroyed first leaves this one working on its own.
    engine::Handle<CustomScrollRect> parentScroll;
    bool m_VerticalEnabled = true;
    bool m_HorizontalEnabled = true;
    engine::Vector2 localPressPosition{0, 0};
    std::shared_ptr<Tween::Base> scrollTween;

    // Allowed and, with m_DisableIfFits, enabled by the content being larger than the view.
    bool horizontal() const override { return horizontal_ && m_HorizontalEnabled; }
    bool vertical() const override { return vertical_ && m_VerticalEnabled; }

    engine::Vector2 GetAnchoredPosition() const;
    // Offset that corrects the edges and, when centring, brings the nearest child to the centre
    // (reporting its index through onCenterOnChild).
    engine::Vector2 CalculateChildOffset();

    std::shared_ptr<Tween::Base> ScrollTo(float x, float y, float time);
    std::shared_ptr<Tween::Base> AddScroll(float x, float y);
    bool ScrollNext();
    bool ScrollPrevious();
    bool ScrollTo(int index);

    bool ScrollBarsVisible() const { return m_ScrollbarsVisible; }
    virtual void SetScrollBarsVisible(bool visible);

    // Programmatic scrolls running now (tweens of ScrollTo and AddScroll).
    int runningScrolls() const { return runningScrolls_; }

    void StopMovement() override;
    void OnInitializePotentialDrag(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnScroll(engine::PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

protected:
    void UpdateBounds() override;

private:
    struct Choice {
        int index = -1;
        float d = 0;
    };
    // The nearest candidate child among [first, last] by the centring rules.
    Choice NearestChild(int first, int last) const;
    float ChildDelta(int index) const;
    // Counts a programmatic scroll in; the first one saves the enabled state and switches off.
    void BeginProgrammaticScroll();
    // Counts one out; the last one restores the state the first saved.
    void EndProgrammaticScroll();
    bool ScrollToChild(int target, float time);
    void FadeScrollbars(float alpha, float duration);

    bool m_ScrollbarsVisible = false;
    int runningScrolls_ = 0;
    bool savedEnabled_ = true;
    bool destroyed_ = false;
};
