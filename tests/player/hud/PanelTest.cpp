/*
 * Tests the overlay's movable panels: drawers that slide between a closed and an open place, and
 * toggles that show or hide their child pictures. The fixture builds one overlay scene in which
 * panels are linked, so moving the drawer also moves a side panel and works a toggle. Input comes
 * in two ways: Tap calls the click handlers directly, while the drag test injects touches that
 * travel through the event system. Results are read from node positions, opacities and the visible
 * flags after enough frames have run.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerInputModule.h"
#include "foundation/tween/Tween.h"
#include "player/AudioManager.h"
#include "player/components/ButtonComponent.h"
#include "player/hud/PanelMovement.h"
#include "player/hud/PanelToggle.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using ViziVuzuza::HUDPanel;
using ViziVuzuza::PanelMovement;
using ViziVuzuza::PanelToggle;

// A panel button of the overlay: a 4 x 4 quad.
Value PanelButton(const char* type, std::initializer_list<std::pair<Value, Value>> more) {
    Value b = T({{"ui_type", type}, {"normal", QuadMesh(4, 4, "up")}, {"active", QuadMesh(4, 4, "down")}});
    for (const auto& [k, v] : more) b.AsTable()->Set(k, v);
    return b;
}

Value Picture(int id, DataVector3 position) { return NodeRec(id, T({{"mesh", QuadMesh(2, 2, "pic")}}), position); }

// The overlay scene 900: a drawer (1) that slides up 8 and drags a side panel (2, slides right
// 4) and a toggle (3, two pictures moving out from its centre) along; a button (4) that cannot
// move but is linked to the side panel; a toggle (5) that fades its one picture.
class Panels : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        // With fade_type 1 the pictures move out from the centre; the second toggle leaves it out
        // and only fades.
        Value toggle = NodeRec(3, T({{"button", PanelButton("TOGGLE_PANEL", {{"fade_type", 1}})}}), {15, 0, 0});
        // The pictures are child nodes, so their positions are relative to the toggle.
        toggle.AsTable()->Set("nodes", L({Picture(31, {3, 0, 0}), Picture(32, {-3, 1, 0})}));
        Value fader = NodeRec(5, T({{"button", PanelButton("TOGGLE_PANEL", {})}}), {-15, 5, 0});
        fader.AsTable()->Set("nodes", L({Picture(51, {0, 3, 0})}));
        Value nodes = L({CameraNode(950),
                         NodeRec(1, T({{"button", PanelButton("PANEL", {{"movement", V2(0, 8)}, {"linked_panels", Ints({2, 3})}})}}),
                                 {0, -10, 0}),
                         NodeRec(2, T({{"button", PanelButton("PANEL", {{"movement", V2(4, 0)}})}}), {-20, 0, 0}),
                         toggle,
                         NodeRec(4, T({{"button", PanelButton("PANEL", {{"linked_panels", Ints({2})}})}}), {10, 8, 0}),
                         fader});
        ASSERT_TRUE(Open(Book({SceneRec(100, "scene2d", {{"nodes", L({CameraNode(150)})}}),
                               SceneRec(900, "hud", {{"nodes", nodes}})})));
        hud = player->project->references.GetScene(900);
        // Panel slides are tweens, so the driver is made before the overlay is shown.
        TweenDriver::Ensure();
        Show(hud);
        Frame();
    }
    // Null if the node carries no panel of this kind; the first test makes sure of it before the
    // others rely on it.
    PanelMovement* Slide(int id) { return N(id)->entity()->GetBehaviour<PanelMovement>(); }
    PanelToggle* Toggle(int id) { return N(id)->entity()->GetBehaviour<PanelToggle>(); }
    engine::Vector3 At(int id) { return N(id)->transform().localPosition(); }
    // Counts time in frames of a sixtieth of a second, with a margin against an extra frame from
    // rounding.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) Frame();
    }
    // The button component and the panel on the same entity each handle clicks, so both get the
    // event. The panel is optional, hence the null check.
    void Tap(int id) {
        engine::PointerEventData e(nullptr);
        for (auto* handler : {static_cast<engine::IPointerClickHandler*>(N(id)->buttonComponent),
                              N(id)->entity()->GetBehaviour<HUDPanel>() ? dynamic_cast<engine::IPointerClickHandler*>(
                                                                              N(id)->entity()->GetBehaviour<HUDPanel>())
                                                                        : nullptr})
            if (handler) handler->OnPointerClick(e);
    }
    engine::Vector2 OnScreen(const engine::Vector3& world) {
        const engine::Vector3 s = hud->sceneCamera->renderCamera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // A finger pressing on the drawer, moving by `by` world units in steps, and lifting.
    void Drag(int id, engine::Vector3 by) {
        const engine::Vector3 from = N(id)->transform().position() + engine::Vector3(0.5f, 0.5f, 0);
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, OnScreen(from));
        Frame();
        for (int i = 1; i <= 10; ++i) {
            engine::Input::InjectTouch(0, engine::TouchPhase::Moved, OnScreen(from + by * (i / 10.0f)));
            Frame();
        }
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, OnScreen(from + by));
        Frame();
    }
    // Tweened and dragged positions end close to their target, not exactly on it, so 0.02 units
    // are allowed.
    static bool Near(const engine::Vector3& a, const engine::Vector3& b) { return (a - b).Magnitude() < 0.02f; }
    Scene* hud = nullptr;
};

TEST_F(Panels, PanelButtonsCarryPanelsListedInTheirScene) {
    ASSERT_TRUE(Slide(1) && Slide(2) && Slide(4) && Toggle(3) && Toggle(5));
    // Five panel buttons, five entries: toggles and slides share one list, which the scene uses to
    // reach them together.
    EXPECT_EQ(hud->hudPanels.size(), 5u);
    EXPECT_EQ(N(1)->buttonComponent->panelMovement.get(), Slide(1));
    EXPECT_TRUE(Near(Slide(1)->closedPosition, {0, -10, 0}));
    EXPECT_TRUE(Near(Slide(1)->openPosition, {0, -2, 0}));
    EXPECT_EQ(Toggle(3)->type, PanelToggle::Type::MoveFromCenter);
    EXPECT_EQ(Toggle(5)->type, PanelToggle::Type::Fade);
    // Panels start closed where their buttons stand.
    EXPECT_TRUE(Near(At(1), {0, -10, 0}));
    // Off while disabled, back when enabled.
    N(2)->entity()->SetActive(false);
    // A panel leaves the list when its entity is switched off, so closing the scene's panels
    // doesn't touch inactive ones.
    EXPECT_EQ(hud->hudPanels.size(), 4u);
    N(2)->entity()->SetActive(true);
    EXPECT_EQ(hud->hudPanels.size(), 5u);
}

TEST_F(Panels, ATapSlidesTheDrawerOpenInHalfASecondAndTheLinkedPanelsFollow) {
    Tap(1);
    EXPECT_TRUE(Slide(1)->visible);
    // Slides share one tween name, so a single question tells whether any panel is still moving.
    EXPECT_TRUE(Tween::IsRunning(std::vector<std::string>{"hud-panel"})) << "the switch waits on these";
    Run(0.25f);
    // easeOutQuart at half time is 1 - 0.5^4 = 0.9375, which puts the drawer at about -2.5, above
    // the -3.6 asked for here.
    EXPECT_GT(At(1).y, -10 + 8 * 0.8f) << "easeOutQuart: most of the way at half time";
    EXPECT_LT(At(1).y, -2);
    Run(0.3f);
    EXPECT_TRUE(Near(At(1), {0, -2, 0}));
    // -20 plus its own movement of 4.
    EXPECT_TRUE(Near(At(2), {-16, 0, 0})) << "the linked slide opened too";
    EXPECT_TRUE(Toggle(3)->visible);
    EXPECT_FALSE(Tween::IsRunning(std::vector<std::string>{"hud-panel"}));

    Tap(1);
    Run(0.55f);
    EXPECT_FALSE(Slide(1)->visible);
    EXPECT_TRUE(Near(At(1), {0, -10, 0}));
    EXPECT_TRUE(Near(At(2), {-20, 0, 0}));
    EXPECT_FALSE(Toggle(3)->visible);
}

// A linked slide stands at the square of the drawer's progress, so it lags at first and catches up
// at the end: half-way gives 0.25, or x = -19. Links count as visible from a square of 0.5 on, so
// 0.7 (0.49) is still hidden and 0.72 (0.518) is shown. The last case goes back down, to see the
// toggle hide again.
TEST_F(Panels, LinkedPanelsStandAtTheSquareOfTheDrawersWay) {
    struct Case {
        float way;  // fraction of the drawer's way open
        bool toggleShown;
    };
    const Case cases[] = {{0, false}, {0.5f, false}, {0.7f, false}, {0.72f, true}, {1, true}, {0.3f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("way " + std::to_string(c.way));
        // The drawer is placed by hand; its progress is worked out from where it stands, not from
        // a stored value.
        N(1)->transform().SetLocalPosition({0, -10 + 8 * c.way, 0});
        Slide(1)->UpdateLinkedPanels();
        EXPECT_NEAR(At(2).x, -20 + 4 * c.way * c.way, 1e-3f);
        EXPECT_EQ(Slide(2)->visible, c.way * c.way >= 0.5f);
        EXPECT_EQ(Toggle(3)->visible, c.toggleShown);
    }
}

TEST_F(Panels, ADragMovesTheDrawerAlongItsLineAndTheReleaseDecides) {
    // Injected touches only become pointer events through an event system, and it gets a frame to
    // start before the first touch.
    engine::PointerInputModule::CreateEventSystem();
    Frame();
    struct Case {
        const char* what;
        engine::Vector3 by;
        float followY;  // where the drawer stood when the finger lifted
        bool opens;
    };
    // The finger's way is reduced to its part along the movement and held within 0 to 8. (6, 2)
    // therefore moves the drawer by 2, a quarter of the way, and 20 by 8. On release 4.5 / 8 =
    // 0.5625 opens, while a third closes.
    const Case cases[] = {
        {"a third of the way closes again", {0, 8.0f / 3, 0}, -10 + 8.0f / 3, false},
        {"sideways moves only along the line", {6, 2, 0}, -8, false},
        {"past the open position stops there", {0, 20, 0}, -2, true},
        {"more than half-way opens", {0, 4.5f, 0}, -5.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the drawer and its links back to closed, as the cases share one scene.
        Slide(1)->SetProgress(0);
        Slide(1)->UpdateLinkedPanels();
        // Half a unit off the centre, still well inside the 4 x 4 quad.
        const engine::Vector3 from = N(1)->transform().position() + engine::Vector3(0.5f, 0.5f, 0);
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, OnScreen(from));
        Frame();
        // The finger moves in ten steps, one per frame, as a drag is recognised on the way. The
        // drawer must still cover the whole distance, with none lost before the drag began.
        for (int i = 1; i <= 10; ++i) {
            engine::Input::InjectTouch(0, engine::TouchPhase::Moved, OnScreen(from + c.by * (i / 10.0f)));
            Frame();
        }
        EXPECT_NEAR(At(1).x, 0, 1e-3f);
        EXPECT_NEAR(At(1).y, c.followY, 0.02f);
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, OnScreen(from + c.by));
        Frame();
        Run(0.6f);
        // If the lift also counted as a click, it would toggle the panel again and undo the
        // decision.
        EXPECT_EQ(Slide(1)->visible, c.opens) << "the lift after a drag is no tap";
        EXPECT_NEAR(At(1).y, c.opens ? -2 : -10, 0.02f);
        EXPECT_FALSE(Slide(1)->dragging);
    }
    // Let go exactly half-way, it opens.
    Slide(1)->SetProgress(0.5f);
    engine::PointerEventData e(nullptr);
    // Called without a drag before it, since the release is judged by where the drawer stands.
    Slide(1)->OnEndDrag(e);
    Run(0.6f);
    EXPECT_TRUE(Slide(1)->visible);
    EXPECT_NEAR(At(1).y, -2, 0.02f);
}

TEST_F(Panels, APanelThatCannotMoveStillTogglesItsLinks) {
    Tap(4);
    // The visible flag turns over even though the open and closed places are the same.
    EXPECT_TRUE(Slide(4)->visible);
    EXPECT_TRUE(Near(At(4), {10, 8, 0})) << "it never moves";
    // Its own progress is 0, not 0 / 0: the linked slide stays a number, closed.
    EXPECT_FALSE(std::isnan(At(2).x));
    Run(0.55f);
    EXPECT_TRUE(Near(At(2), {-16, 0, 0})) << "the link was told to show";
    // Progress 0 squared is 0, so this puts the linked slide back to closed at once, with no frame
    // in between, although the tap had just opened it.
    Slide(4)->UpdateLinkedPanels();
    EXPECT_TRUE(Near(At(2), {-20, 0, 0}));
    EXPECT_FLOAT_EQ(Slide(4)->Progress(), 0);
    // A press on it starts no drag.
    engine::PointerEventData e(nullptr);
    Slide(4)->OnPointerDown(e);
    EXPECT_FALSE(Slide(4)->dragging);
}

TEST_F(Panels, TogglesShowTheirChildrenByFadeOrFromTheCentre) {
    // Hidden at the start; MoveFromCenter gathers the children at the centre.
    EXPECT_TRUE(Near(At(31), {0, 0, 0}));
    EXPECT_FLOAT_EQ(N(31)->opacity, 0);
    EXPECT_FLOAT_EQ(N(51)->opacity, 0);
    EXPECT_TRUE(Near(At(51), {0, 3, 0})) << "a fading toggle leaves its children in place";

    Tap(3);
    Tap(5);
    // Just over 0.1 s is enough for full opacity; the positions are checked 0.2 s later, as the
    // way out from the centre may take longer than the fade.
    Run(0.1f + 1.0f / 60);
    EXPECT_FLOAT_EQ(N(31)->opacity, 1);
    EXPECT_FLOAT_EQ(N(32)->opacity, 1);
    EXPECT_FLOAT_EQ(N(51)->opacity, 1);
    Run(0.2f);
    EXPECT_TRUE(Near(At(31), {3, 0, 0}));
    EXPECT_TRUE(Near(At(32), {-3, 1, 0}));

    Tap(3);
    Run(0.3f);
    EXPECT_FLOAT_EQ(N(31)->opacity, 0);
    // Hiding gathers the pictures at the centre again, ready for the next time they move out.
    EXPECT_TRUE(Near(At(31), {0, 0, 0}));
}

// The tap on 1 also opened its links, so slides and toggles are open together. Closing them runs
// through the same named tweens, which lets a caller wait until they are done.
TEST_F(Panels, HidingTheOverlaysPanelsClosesEveryOpenOne) {
    Tap(1);
    Tap(5);
    Run(0.55f);
    ASSERT_TRUE(Slide(1)->visible && Toggle(5)->visible);
    hud->HideHUDPanels();
    EXPECT_TRUE(Tween::IsRunning(std::vector<std::string>{"hud-panel"}));
    Run(0.55f);
    EXPECT_FALSE(Slide(1)->visible);
    EXPECT_FALSE(Toggle(5)->visible);
    EXPECT_TRUE(Near(At(1), {0, -10, 0}));
    EXPECT_FLOAT_EQ(N(51)->opacity, 0);
}

TEST_F(Panels, ALinkNotYetMadeIsLookedUpAgainLater) {
    // Node 2's panel is gone for a while (its button not reset yet, say).
    N(2)->entity()->GetBehaviour<PanelMovement>()->SetNode(nullptr);
    engine::Object::DestroyImmediate(Slide(2));
    // Empties the stored links, which forces the next update to look them up again.
    Slide(1)->linkedPanels.reset();
    Slide(1)->UpdateLinkedPanels();
    // With one of the two links missing nothing is stored, so the next update tries again. Keeping
    // the short list would leave panel 2 out for good.
    EXPECT_FALSE(Slide(1)->linkedPanels.has_value());
    // The next scene entry makes it again.
    Show(hud);
    Frame();
    Slide(1)->UpdateLinkedPanels();
    ASSERT_TRUE(Slide(1)->linkedPanels.has_value());
    EXPECT_EQ(Slide(1)->linkedPanels->size(), 2u);
}

TEST_F(Panels, OverlayButtonsClickWhileSoundEffectsAreOn) {
    int clicks = 0;
    // A counter takes the place of the sound. The setting is read at the tap: the first one
    // counts, and the second, made with effects off, leaves the count at 1.
    player->bookContext.playClickSound = [&] { ++clicks; };
    player->audioManager->Set("SoundFX", true);
    Tap(1);
    EXPECT_EQ(clicks, 1);
    player->audioManager->Set("SoundFX", false);
    Tap(1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
