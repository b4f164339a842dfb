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
    CustomScrollRect();

    engine::ScrollRect* r = nullptr;  // not used
    engine::Event<> onScrollStart;
    engine::Event<> onScrollEnd;
    engine::Event<int> onCenterOnChild;

    bool hideScrollBars = false;
    bool centerOnChild = false;
    bool disableIfFits = false;
    engine::Event<engine::Vector2> onScrollTo;

    bool useParent = false;
    // Held weakly: an enclosing view destroyed first leaves this one working on its own.
    engine::Handle<CustomScrollRect> parentScroll;
    bool verticalEnabled = true;
    bool horizontalEnabled = true;
    engine::Vector2 localPressPosition{0, 0};
    std::shared_ptr<Tween::Base> scrollTween;

    // Allowed and, with disableIfFits, enabled by the content being larger than the view.
    bool horizontal() const override { return horizontal_ && horizontalEnabled; }
    bool vertical() const override { return vertical_ && verticalEnabled; }

    engine::Vector2 GetAnchoredPosition() const;
    // Offset that corrects the edges and, when centring, brings the nearest child to the centre
    // (reporting its index through onCenterOnChild).
    engine::Vector2 CalculateChildOffset();

    std::shared_ptr<Tween::Base> ScrollTo(float x, float y, float time);
    std::shared_ptr<Tween::Base> AddScroll(float x, float y);
    bool ScrollNext();
    bool ScrollPrevious();
    bool ScrollTo(int index);

    bool ScrollBarsVisible() const { return scrollbarsVisible_; }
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
    std::unique_ptr<engine::Behaviour> Clone() const override;
    void RemapReferences(const engine::CloneMap& map) override;

protected:
    void UpdateBounds() override;
    // Carousels close on the nearest child as well as on the edges.
    engine::Vector2 FrameOffset() override { return CalculateChildOffset(); }
    // Without speed left the content stays put: no clamping at rest.
    engine::Vector2 SettleStep(engine::Vector2 current, engine::Vector2 position, engine::Vector2 offset) override;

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
    // Starts the tween of a programmatic scroll. A kept scroll (ScrollTo) goes to `target`, is
    // the one a later ScrollTo stops, and restores the enabled state before it reports its end;
    // an added one (AddScroll) goes `target` further than where the content is as it starts and
    // reports its end first.
    std::shared_ptr<Tween::Base> StartScroll(engine::Vector2 target, float time, Tween::EaseType ease, bool keep);
    void FadeScrollbars(float alpha, float duration);

    bool scrollbarsVisible_ = false;
    int runningScrolls_ = 0;
    bool savedEnabled_ = true;
    bool destroyed_ = false;
};
