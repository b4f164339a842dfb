/*
 * Checks the strip of page thumbnails: its layout, the lit current page, taps and drags. Build
 * opens a book whose overlay scene holds the strip, swaps in a controller that records page
 * switches without making them, and shows the overlay. Tests then call the strip's pointer
 * handlers directly, with positions converted from strip units to screen pixels, and run frames to
 * let it react. The order in Build matters: the recorder has to be in place before the overlay is
 * shown.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/PointerEventData.h"
#include "player/actions/SwipeAction.h"
#include "player/components/PagesPanelComponent.h"
#include "player/components/PagesPanelItem.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using ViziVuzuza::BookContext;
using ViziVuzuza::Components::PagesPanelComponent;
using ViziVuzuza::Components::PagesPanelItem;

// The controller as the strip sees it: the current scene, and the switches asked for.
class Recorder : public BookContext::Controller {
public:
    // Tests set this to move the current page; the strip picks it up in the next frame.
    Scene* current = nullptr;
    std::vector<int> switches;
    Scene* GetCurrentScene() const override { return current; }
    Scene* GetCurrentPage() const override { return current; }
    Scene* GetCurrentPopup() const override { return nullptr; }
    int GetCurrentPageIndex() const override { return 0; }
    // Never switching, so a tap in a test isn't held back by a switch in progress.
    bool Switching() const override { return false; }
    // Notes the id, or -1 for a null scene, and drops the completion callback without calling it.
    void SwitchToScene(Scene* scene, std::function<void()>, bool) override { switches.push_back(scene ? scene->id : -1); }
    void SwitchToPage(int, std::function<void()>) override {}
    Scene* SwitchToPage(const std::string&, std::function<void()>) override { return nullptr; }
    void SwitchToMainMenu(std::function<void()>) override {}
    void ShowPopup(Scene*) override {}
    void HidePopup(std::function<void()>, bool) override {}
    const engine::Material* PageTemplate(bool) const override { return nullptr; }
    void SetReadMyself(bool) override {}
    bool IsRated() const override { return false; }
    void Rate(std::function<void()>) override {}
    void OpenURL(const std::string&) override {}
    void OpenSocialPage(const std::string&, std::function<void()>) override {}
    void SwitchBackToStore() override {}
};

// The step is the gap between thumbnails, not the distance between centres. Its non-zero part also
// gives the direction: x makes a row, y a column.
Value StripRec(float w, float h, float gx, float gy) { return T({{"size", V2(w, h)}, {"step", V2(gx, gy)}}); }

// Pages 100..104 with thumbnails, a popup and a page without one, and the overlay 900 holding
// the strip at (-20, -10).
class PagesPanel : public ComponentFixture {
protected:
    void Build(Value strip) {
        std::vector<Value> scenes;
        auto list = L({});
        // Each page gets a camera node numbered 50 above its own id, so 150 to 154.
        for (int id = 100; id <= 104; ++id) list.AsList()->Add(SceneRec(id, "scene2d", {{"has_thumbnail", true}, {"nodes", L({CameraNode(id + 50)})}}));
        list.AsList()->Add(SceneRec(105, "popup", {{"has_thumbnail", true}}));
        list.AsList()->Add(SceneRec(106, "scene2d"));
        list.AsList()->Add(SceneRec(900, "hud", {{"nodes", L({CameraNode(950), NodeRec(1, T({{"pages_panel", strip}}), {-20, -10, 0})})}}));
        auto book = std::make_shared<Hashtable>();
        book->Set("uuid", "book-1");
        book->Set("scenes", list);
        ASSERT_TRUE(Open(book));
        hud = player->project->references.GetScene(900);
        recorder.current = player->project->references.GetScene(100);
        // Held by pointer; the recorder is a member of the fixture and so lives through the whole
        // test.
        player->bookContext.controller = &recorder;
        Show(hud);
        // The items are laid out in a frame, so one has to run before a test reads them.
        Frame();
    }
    // Looked up on each call, since a test that builds several strips would otherwise keep a
    // pointer to an old one. The result is null if node 1 carries another kind of component.
    PagesPanelComponent* Strip() { return dynamic_cast<PagesPanelComponent*>(Mesh(1)); }
    // The item list also holds hidden thumbnails, so only active ones count, in strip order.
    std::vector<int> Shown() {
        std::vector<int> ids;
        for (PagesPanelItem* item : Strip()->items)
            if (item->entity()->activeSelf()) ids.push_back(item->sceneId);
        return ids;
    }
    // Goes from the strip's own space through the world to screen pixels. The strip's transform is
    // used and not the scroller's, so the same x means the same finger position however far the
    // thumbnails have moved.
    engine::PointerEventData AtLocal(float x, float y) {
        const engine::Vector3 world = Strip()->transform().TransformPoint({x, y, 0});
        const engine::Vector3 s = hud->sceneCamera->renderCamera->WorldToScreenPoint(world);
        engine::PointerEventData e(nullptr);
        e.position = {s.x, s.y};
        return e;
    }
    float ScrollerX() { return Strip()->scroller->localPosition().x; }
    Scene* hud = nullptr;
    Recorder recorder;
};


// The first centre lies one gap plus half a thumbnail from the origin: 0.5 + 4 / 2 = 2.5. Each
// further one adds size plus gap, 4.5, giving 7 and 11.5. In the column it is 1 + 3 / 2 = 2.5,
// then steps of 4. Without a step all lie at half the size, (2, 1.5).
TEST_F(PagesPanel, ThumbnailsOfPagesWithOneSitInARowFromTheGivenSizeAndGap) {
    struct Case {
        const char* what;
        Value record;
        bool horizontal;
        std::vector<engine::Vector3> centres;
    };
    const Case cases[] = {
        {"a row", StripRec(4, 3, 0.5f, 0), true, {{2.5f, 0, 0}, {7, 0, 0}, {11.5f, 0, 0}}},
        {"a column", StripRec(4, 3, 0, 1), false, {{0, 2.5f, 0}, {0, 6.5f, 0}, {0, 10.5f, 0}}},
        {"no step: one place", StripRec(4, 3, 0, 0), false, {{2, 1.5f, 0}, {2, 1.5f, 0}, {2, 1.5f, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Build(c.record);
        ASSERT_TRUE(Strip());
        EXPECT_EQ(Strip()->horizontal, c.horizontal);
        EXPECT_EQ(Shown(), (std::vector<int>{100, 101, 102, 103, 104})) << "no popup, no page without one";
        for (size_t i = 0; i < c.centres.size(); ++i)
            EXPECT_TRUE(Strip()->items[i]->transform().localPosition() == c.centres[i]) << i;
        EXPECT_EQ(Strip()->items[0]->entity()->name, "Scene-100");
        EXPECT_EQ(Strip()->items[0]->material->shader()->name(), PagesPanelItem::ShaderName);
    }
}

TEST_F(PagesPanel, TheCurrentPageIsLitAndADisabledPageLeavesNoGap) {
    Build(StripRec(4, 3, 0.5f, 0));
    EXPECT_TRUE(Strip()->items[0]->Active());
    // The shader reads its own copy of the state, so the flag and the material value have to
    // agree.
    EXPECT_FLOAT_EQ(Strip()->items[0]->material->GetFloat("_Active"), 1);
    EXPECT_FALSE(Strip()->items[1]->Active());
    recorder.current = player->project->references.GetScene(102);
    Frame();
    EXPECT_FALSE(Strip()->items[0]->Active());
    EXPECT_TRUE(Strip()->items[2]->Active());

    player->project->references.GetScene(101)->isEnabled = false;
    // Changing the flag alone isn't enough here: the project's page list is refreshed first, then
    // a frame lays out the strip.
    player->project->UpdatePages();
    Frame();
    EXPECT_EQ(Shown(), (std::vector<int>{100, 102, 103, 104}));
    // The item keeps its index 2 though 101 is hidden; only its place changes, from 11.5 to the 7
    // that 101 had.
    EXPECT_TRUE(Strip()->items[2]->transform().localPosition() == engine::Vector3(7, 0, 0)) << "102 moved up";
}

TEST_F(PagesPanel, AQuickTapGoesToItsPageAndASlowOrMovingOneDoesNot) {
    Build(StripRec(4, 3, 0.5f, 0));
    struct Case {
        const char* what;
        float moved, held;
        bool switches;
    };
    // A lift 3 pixels away after 0.1 s is still a tap. Going over either limit, distance or time,
    // is enough to refuse it.
    const Case cases[] = {{"a tap", 3, 0.1f, true}, {"moved 11 pixels", 11, 0.1f, false}, {"held 0.3 s", 0, 0.3f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.switches.clear();
        PagesPanelItem* item = Strip()->items[3];
        engine::PointerEventData press(nullptr);
        press.position = {200, 100};
        item->OnPointerDown(press);
        // Backdates the press, so nothing has to wait for real time to pass. It has to follow
        // OnPointerDown, which begins the press.
        item->pressTime = engine::Time::realtimeSinceStartup() - c.held;
        engine::PointerEventData lift(nullptr);
        lift.position = {200 + c.moved, 100};
        item->OnPointerClick(lift);
        EXPECT_EQ(recorder.switches, c.switches ? std::vector<int>{103} : std::vector<int>{});
    }
    // The thumbnail wins a touch over the strip behind it.
    EXPECT_EQ(Strip()->items[0]->GetSortingOrder(), Strip()->GetSortingOrder() + 1);
}

TEST_F(PagesPanel, DraggingPastTheEndShowsHalfTheOvershootAndSpringsBack) {
    // Thumbnails 20 apart: five of them are longer than the camera shows.
    Build(StripRec(18, 10, 2, 0));
    auto press = AtLocal(0, 0);
    Strip()->OnBeginDrag(press);
    ASSERT_TRUE(Strip()->scrolling);
    // The scroller may rest between -range and 0; beyond either end it shows half of the finger's
    // extra way.
    const float range = Strip()->scrollArea.xMax();
    EXPECT_GT(range, 0);
    // 2 units to the right at the start: 1 unit shown.
    auto pull = AtLocal(2, 0);
    Strip()->OnDrag(pull);
    Frame();
    EXPECT_NEAR(ScrollerX(), 1, 0.02f);
    Strip()->OnEndDrag(pull);
    // Five frames are too few to get home, so the strip is caught between 1 and 0.
    for (int i = 0; i < 5; ++i) Frame();
    const float springing = ScrollerX();
    EXPECT_GT(springing, 0);
    EXPECT_LT(springing, 1);
    // Caught again on the way back: the strip stays where it shows.
    auto again = AtLocal(5, 0);
    // The new drag begins and moves at the same point, so its travel is zero. The strip must hold
    // its sprung position and not jump to 0 or to the finger.
    Strip()->OnBeginDrag(again);
    Strip()->OnDrag(again);
    Frame();
    EXPECT_NEAR(ScrollerX(), springing, 0.02f);
    Strip()->OnEndDrag(again);
    // Plenty of frames for the spring to settle.
    for (int i = 0; i < 240; ++i) Frame();
    EXPECT_NEAR(ScrollerX(), 0, 0.01f);

    // Along the strip to its other end and on past it: it stops at the range's end.
    auto from = AtLocal(0, 0);
    Strip()->OnBeginDrag(from);
    // 6 units past the far end, so 3 of them show: -range - 3.
    auto far = AtLocal(-range - 6, 0);
    Strip()->OnDrag(far);
    Frame();
    EXPECT_NEAR(ScrollerX(), -range - 3, 0.05f);
    Strip()->OnEndDrag(far);
    for (int i = 0; i < 240; ++i) Frame();
    EXPECT_NEAR(ScrollerX(), -range, 0.01f);
}

TEST_F(PagesPanel, AShortStripSnapsBackAfterAnyDrag) {
    Build(StripRec(2, 2, 0.5f, 0));
    auto press = AtLocal(0, 0);
    Strip()->OnBeginDrag(press);
    // Five thumbnails 2.5 apart fit in view, so the range is 0 and both ends are the same place.
    // The drag is still accepted, but there is nowhere else to come to rest.
    EXPECT_FLOAT_EQ(Strip()->scrollArea.xMax(), 0);
    auto pull = AtLocal(-4, 0);
    Strip()->OnDrag(pull);
    Frame();
    Strip()->OnEndDrag(pull);
    for (int i = 0; i < 240; ++i) Frame();
    EXPECT_NEAR(ScrollerX(), 0, 0.01f);
}

TEST_F(PagesPanel, DraggingTheStripStopsThePagesSwipe) {
    Build(StripRec(4, 3, 0.5f, 0));
    auto swipe = std::make_unique<ViziVuzuza::Actions::SwipeAction>();
    // Adopt takes ownership, so a plain pointer is kept for the list of actions and the final
    // check.
    ViziVuzuza::Actions::SwipeAction* raw = swipe.get();
    Scene* page = recorder.current;
    page->Adopt(std::move(swipe));
    page->allSceneActions.push_back(raw);
    // Stands for a touch that the page's swipe has already taken up. Starting to drag the strip
    // has to cancel it, or one finger would scroll the strip and turn the page.
    raw->pressed = true;
    auto press = AtLocal(0, 0);
    Strip()->OnBeginDrag(press);
    EXPECT_FALSE(raw->pressed);
}

}  // namespace
