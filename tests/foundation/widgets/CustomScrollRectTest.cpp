#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIImage.h"
#include "foundation/widgets/CustomScrollRect.h"
#include "foundation/widgets/ScrollRectDots.h"

using engine::Entity;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// A 400 x 200 carousel at the screen centre (640, 360) whose content holds `count` pages of
// 400 x 200 side by side; page i is centred when the content's anchored x is -400 i.
class CarouselTest : public widgettest::WidgetTest {
protected:
    void Build(int count, bool centre = true) {
        view = MakeRect("view", canvas, {400, 200});
        view->AddBehaviour<engine::UIImage>();  // takes the pointer
        content = MakeRect("content", view, {400.0f * count, 200}, {0, 0.5f}, {0, 0.5f});
        for (int i = 0; i < count; ++i) {
            Entity* page = MakeRect("page" + std::to_string(i), content, {400, 200}, {0, 0.5f});
            RT(page)->SetAnchoredPosition({200.0f + 400.0f * i, 0});
        }
        scroll = view->AddBehaviour<CustomScrollRect>();
        scroll->SetContent(RT(content));
        scroll->SetVertical(false);
        scroll->centerOnChild = centre;
        scroll->onScrollStart.Add([this] { events.push_back("start"); });
        scroll->onScrollEnd.Add([this] { events.push_back("end"); });
        scroll->onCenterOnChild.Add([this](int i) { centred = i; });
        Step();
    }
    float X() const { return RT(content)->anchoredPosition().x; }
    void Drag(float fromX, float toX, int frames) {
        Touch(0, TouchPhase::Began, {fromX, 360});
        for (int f = 1; f <= frames; ++f) Touch(0, TouchPhase::Moved, {fromX + (toX - fromX) * f / frames, 360});
        Touch(0, TouchPhase::Ended, {toX, 360});
    }

    Entity* view = nullptr;
    Entity* content = nullptr;
    CustomScrollRect* scroll = nullptr;
    std::vector<std::string> events;
    int centred = -1;
};

}  // namespace

TEST_F(CarouselTest, ReleasedDragCentresTheNearestPageAheadAndTheDotsFollow) {
    Build(5);
    Entity* dots = MakeRect("dots", canvas, {200, 20});
    Entity* dotTemplate = MakeRect("dot", dots, {10, 10});
    dotTemplate->AddBehaviour<engine::UIImage>();
    dotTemplate->SetActive(false);
    auto* dotsBehaviour = dots->AddBehaviour<ScrollRectDots>();
    dotsBehaviour->SetEnabled(false);
    dotsBehaviour->scrollRect = scroll;
    dotsBehaviour->SetEnabled(true);
    ASSERT_EQ(dots->childCount(), 6);  // the template and one dot per page

    // Leftward drag of 500 px (450 of them after the drag threshold): the content stops between
    // pages 1 and 2 while still moving left, so page 2 (the nearest one ahead) is centred.
    Drag(800, 300, 10);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
    StepSeconds(1.5f);
    EXPECT_NEAR(X(), -800, 1e-3);
    EXPECT_EQ(centred, 2);
    EXPECT_EQ(dotsBehaviour->activeIndex, 2);
    for (int i = 0; i < 5; ++i) {
        const auto& c = dots->GetChild(i + 1)->GetBehaviour<engine::UIImage>()->color();
        EXPECT_EQ(c, i == 2 ? dotsBehaviour->colorActive : dotsBehaviour->color) << i;
    }

    // Disabling drops the copies and keeps the template.
    dotsBehaviour->SetEnabled(false);
    Step();
    EXPECT_EQ(dots->childCount(), 1);
    EXPECT_EQ(dots->GetChild(0), dotTemplate);
    EXPECT_EQ(dotsBehaviour->activeIndex, -1);
}

TEST_F(CarouselTest, SlowReleaseCentresNothingAndOnlyTheEdgeSpringsBack) {
    Build(3);
    scroll->SetVelocity({0.5f, 0});
    // A speed between -1 and 1 other than 0 picks no page...
    RT(content)->SetAnchoredPosition({-150, 0});
    centred = -1;
    const Vector2 offset = scroll->CalculateChildOffset();
    EXPECT_EQ(centred, -1);
    EXPECT_EQ(offset.x, 0);
    // ... and past the left end only the edge correction applies.
    RT(content)->SetAnchoredPosition({60, 0});
    EXPECT_NEAR(scroll->CalculateChildOffset().x, -60, 1e-3);
}

TEST_F(CarouselTest, ElasticEdgeSnapsWhenCloseAndEasesWhenFar) {
    Build(3, false);
    scroll->elasticity = 0.1f;
    RT(content)->SetAnchoredPosition({1.5f, 0});
    Step();
    EXPECT_EQ(X(), 0);  // within two units: one frame

    RT(content)->SetAnchoredPosition({30, 0});
    Step();
    EXPECT_GT(X(), 2);
    EXPECT_LT(X(), 30);
    StepSeconds(0.5f);
    EXPECT_NEAR(X(), 0, 1e-3);
}

TEST_F(CarouselTest, ProgrammaticScrollsByIndexAndStep) {
    Build(3);
    // Next page 400 away: one second, eased out, with start and end callbacks.
    events.clear();
    EXPECT_TRUE(scroll->ScrollNext());
    EXPECT_FALSE(scroll->enabled());
    StepSeconds(1.1f);
    EXPECT_NEAR(X(), -400, 1e-3);
    EXPECT_TRUE(scroll->enabled());
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));

    EXPECT_FALSE(scroll->ScrollTo(3));   // no page 3
    EXPECT_FALSE(scroll->ScrollTo(-1));
    EXPECT_FALSE(scroll->ScrollTo(1));   // already there (within 128)

    events.clear();
    EXPECT_TRUE(scroll->ScrollTo(0));  // an immediate jump (the ease ends a hair short)
    EXPECT_NEAR(X(), 0, 0.5f);
    Step();  // centring takes the rest
    EXPECT_NEAR(X(), 0, 1e-3);
    EXPECT_TRUE(scroll->enabled());
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));

    EXPECT_FALSE(scroll->ScrollPrevious());  // nothing before page 0
    scroll->centerOnChild = false;
    EXPECT_FALSE(scroll->ScrollNext());
}

TEST_F(CarouselTest, NextPageCloserThanTheLimitDoesNotMove) {
    view = MakeRect("view", canvas, {400, 200});
    content = MakeRect("content", view, {500, 200}, {0, 0.5f}, {0, 0.5f});
    for (int i = 0; i < 2; ++i) {
        Entity* page = MakeRect("p" + std::to_string(i), content, {100, 200}, {0, 0.5f});
        RT(page)->SetAnchoredPosition({200.0f + 100.0f * i, 0});
    }
    scroll = view->AddBehaviour<CustomScrollRect>();
    scroll->SetContent(RT(content));
    scroll->centerOnChild = true;
    Step();
    const float before = X();
    EXPECT_FALSE(scroll->ScrollNext());
    StepSeconds(0.2f);
    EXPECT_NEAR(X(), before, 1e-3);
}

TEST_F(CarouselTest, OverlappingScrollsLeaveTheViewUsable) {
    Build(4, false);
    struct Case {
        const char* name;
        bool startEnabled;
    };
    for (const Case& c : {Case{"enabled", true}, Case{"disabled", false}}) {
        SCOPED_TRACE(c.name);
        scroll->SetEnabled(c.startEnabled);
        auto first = scroll->ScrollTo(-800, 0, 1.0f);
        StepSeconds(0.2f);
        auto second = scroll->AddScroll(-100, 0);  // starts while the first runs
        EXPECT_EQ(scroll->runningScrolls(), 2);
        StepSeconds(0.4f);  // the second ends first
        EXPECT_FALSE(scroll->enabled());
        StepSeconds(1.0f);
        EXPECT_EQ(scroll->runningScrolls(), 0);
        // The state from before both scrolls, not the one the second found.
        EXPECT_EQ(scroll->enabled(), c.startEnabled);
        scroll->SetEnabled(true);
        scroll->ScrollTo(0, 0, 0);
    }
    // A ScrollTo that replaces a running one restores the state too.
    scroll->SetEnabled(true);
    scroll->ScrollTo(-800, 0, 1.0f);
    StepSeconds(0.1f);
    scroll->ScrollTo(-400, 0, 0.5f);
    StepSeconds(0.7f);
    EXPECT_TRUE(scroll->enabled());
    EXPECT_NEAR(X(), -400, 0.1f);  // the ease stops a thousandth of the way short
}

TEST_F(CarouselTest, DragAcrossAHorizontalCarouselScrollsTheViewAroundIt) {
    // An outer vertical list 400 x 300 whose content (400 x 900) holds the carousel.
    Entity* outer = MakeRect("outer", canvas, {400, 300});
    outer->AddBehaviour<engine::UIImage>();
    Entity* outerContent = MakeRect("outerContent", outer, {400, 900}, {0.5f, 1}, {0.5f, 1});
    auto* outerScroll = outer->AddBehaviour<CustomScrollRect>();
    outerScroll->SetContent(RT(outerContent));
    outerScroll->SetHorizontal(false);
    view = MakeRect("view", outerContent, {400, 200}, {0.5f, 1}, {0.5f, 1});
    RT(view)->SetAnchoredPosition({0, -50});
    view->AddBehaviour<engine::UIImage>();
    content = MakeRect("content", view, {1200, 200}, {0, 0.5f}, {0, 0.5f});
    scroll = view->AddBehaviour<CustomScrollRect>();
    scroll->SetContent(RT(content));
    scroll->SetVertical(false);
    Step();
    ASSERT_EQ(scroll->parentScroll.get(), outerScroll);

    // The carousel sits at screen y 360 + 150 - 50 - 100 = 360.
    Touch(0, TouchPhase::Began, {640, 360});
    for (int i = 1; i <= 5; ++i) Touch(0, TouchPhase::Moved, {640, 360.0f + 20.0f * i});
    EXPECT_TRUE(scroll->useParent);
    // The drag starts where the threshold was crossed, 20 px in.
    EXPECT_NEAR(RT(outerContent)->anchoredPosition().y, 80, 1e-3);
    EXPECT_NEAR(X(), 0, 1e-3);
    Touch(0, TouchPhase::Ended, {640, 460});
    EXPECT_FALSE(scroll->useParent);

    // Sideways stays with the carousel.
    Touch(0, TouchPhase::Began, {640, 360});
    for (int i = 1; i <= 5; ++i) Touch(0, TouchPhase::Moved, {640.0f - 20.0f * i, 360});
    EXPECT_FALSE(scroll->useParent);
    EXPECT_NEAR(X(), -80, 1e-3);
    Touch(0, TouchPhase::Ended, {540, 360});
}

TEST_F(CarouselTest, ContentThatFitsCannotBeDraggedWhenAskedSo) {
    view = MakeRect("view", canvas, {400, 200});
    view->AddBehaviour<engine::UIImage>();
    content = MakeRect("content", view, {300, 200}, {0, 0.5f}, {0, 0.5f});
    scroll = view->AddBehaviour<CustomScrollRect>();
    scroll->SetContent(RT(content));
    scroll->disableIfFits = true;
    Step();
    EXPECT_FALSE(scroll->horizontal());
    Touch(0, TouchPhase::Began, {640, 360});
    for (int i = 1; i <= 5; ++i) Touch(0, TouchPhase::Moved, {640.0f - 30.0f * i, 360});
    EXPECT_NEAR(X(), 0, 1e-3);
    Touch(0, TouchPhase::Ended, {490, 360});
}

// The carousel shares the plain scroll view's frame step and departs from it only where its
// rules say: short elastic returns close at once, and at rest nothing is clamped.
TEST_F(CarouselTest, CarouselAndPlainViewStepTheSameWayExceptWhereTheCarouselRulesDiffer) {
    Build(3, false);
    Entity* plainView = MakeRect("plain", canvas, {400, 200});
    Entity* plainContent = MakeRect("plainContent", plainView, {1200, 200}, {0, 0.5f}, {0, 0.5f});
    auto* plain = plainView->AddBehaviour<engine::ScrollRect>();
    plain->SetContent(RT(plainContent));
    plain->SetVertical(false);
    struct Case {
        const char* what;
        engine::ScrollRect::MovementType movement;
        float start;
        float carouselAfterOneFrame;  // NaN: anywhere strictly between start and the edge
        float plainAfterOneFrame;
    };
    const float between = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"elastic, 1.5 past the edge", engine::ScrollRect::MovementType::Elastic, 1.5f, 0, between},
        {"elastic, 30 past the edge", engine::ScrollRect::MovementType::Elastic, 30, between, between},
        {"clamped at rest, 30 past the edge", engine::ScrollRect::MovementType::Clamped, 30, 30, 0},
        {"unrestricted at rest", engine::ScrollRect::MovementType::Unrestricted, 30, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (engine::ScrollRect* s : {static_cast<engine::ScrollRect*>(scroll), plain}) {
            s->movementType = c.movement;
            s->StopMovement();
            s->content()->SetAnchoredPosition({c.start, 0});
        }
        Step();
        const float got[] = {X(), RT(plainContent)->anchoredPosition().x};
        const float want[] = {c.carouselAfterOneFrame, c.plainAfterOneFrame};
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k == 0 ? "carousel" : "plain view");
            if (std::isnan(want[k])) {
                EXPECT_GT(got[k], 0);
                EXPECT_LT(got[k], c.start);
            } else {
                EXPECT_NEAR(got[k], want[k], 1e-3);
            }
        }
    }
}
