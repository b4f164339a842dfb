/*
 * Puts the player's two HUD overlays through real engine frames and checks their fades, loading
 * hooks, popup buttons and hint bubble. Tests call a HUD method directly, advance time in fixed
 * steps, then read alpha, position, size or the active flag. The base fixture fixes the screen
 * size and does the stepping; one derived fixture opens a book with popup scenes, the other
 * measures the bubble. Screen and render size are global, so they are set before the first step
 * and put back after each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/input/Screen.h"
#include "engine/math/Color32.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/tween/Tween.h"
#include "player/PlayerStoreBinding.h"
#include "player/hud/HUD.h"
#include "player/hud/Hint.h"
#include "player/hud/PopupButton.h"
#include "player/hud/PopupButtons.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using namespace ViziVuzuza;
using PlayerTest::Book;
using PlayerTest::SceneRec;
using PlayerTest::T;

// Seconds per engine step. A fade of 0.2 s covers four steps, so a test can look at it part-way.
constexpr float Frame = 0.05f;

class Overlay : public PlayerTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        engine::Screen::SetSize(1280, 720);
        engine::RenderSystem::Instance().SetFrameSize(1280, 720);
        // Fades and slides run as tweens, so their driver has to be there before time moves.
        TweenDriver::Ensure();
        Step();
    }
    void TearDown() override {
        // These sizes outlive the fixture. The bubble test ends at 640 x 960, which would
        // otherwise carry over into whichever test runs next.
        engine::Screen::Reset();
        engine::RenderSystem::Instance().SetFrameSize(1280, 720);
        Fixture::TearDown();
    }
    // The canvas pass comes after the engine frame, so layout changes made in that frame are
    // settled before a test reads a rectangle.
    static void Step() {
        engine::Engine::Instance().Step(Frame);
        engine::CanvasUpdateRegistry::PerformUpdate();
    }
    // Runs whole frames. The small margin absorbs the rounding error that builds up in t:
    // Run(0.15f) steps at 0, 0.05 and 0.1 and stops, where a plain comparison could slip in a
    // fourth step.
    static void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += Frame) Step();
    }
    HUD& Hud() { return *player->hud; }
    engine::CanvasGroup& FadeScreen() { return *Hud().fadeScreen; }
};

TEST_F(Overlay, PlayerHasPageAndPopupOverlaysWithTheirParts) {
    ASSERT_NE(player->hud, nullptr);
    ASSERT_NE(player->popupHud, nullptr);
    EXPECT_NE(player->hud, player->popupHud);
    for (HUD* hud : {player->hud, player->popupHud}) {
        EXPECT_TRUE(hud->canvas && hud->fadeScreen && hud->loadingProgress && hud->popupButtons && hud->hint);
        EXPECT_EQ(hud->entity()->layer, HUD::Layer);
        // Hidden parts stay out of the way until asked for.
        EXPECT_FALSE(hud->fadeScreen->entity()->activeSelf());
        EXPECT_FALSE(hud->hint->entity()->activeSelf());
    }
    // Initialize keeps what is there.
    HUD* pages = player->hud;
    player->Initialize();
    EXPECT_EQ(player->hud, pages);
}

TEST_F(Overlay, OverlaysGoWithTheirPlayer) {
    // Handles are taken before the destroy, because the player's own pointers can't be followed
    // afterwards. A handle turns false once its entity is gone.
    engine::Handle<engine::Entity> pages(player->hud->entity());
    engine::Handle<engine::Entity> popups(player->popupHud->entity());
    engine::Object::Destroy(playerEntity);
    // Two frames give the removal time to pass from the player to its overlays.
    Step();
    Step();
    EXPECT_FALSE(pages);
    EXPECT_FALSE(popups);
}

TEST_F(Overlay, FadeScreenFadesInAndOutOverAFifthOfASecond) {
    Hud().SetFadeScreen(true);
    EXPECT_TRUE(FadeScreen().entity()->activeSelf());
    // Showing activates the group at once but starts from alpha 0, so the first frame doesn't
    // flash.
    EXPECT_FLOAT_EQ(FadeScreen().alpha(), 0);
    // Three of the four frames: still under way. The next run brings the total to 0.25 s, past the
    // end. The bounds are loose so that the test doesn't depend on the easing curve.
    Run(0.15f);
    EXPECT_GT(FadeScreen().alpha(), 0.2f);
    EXPECT_LT(FadeScreen().alpha(), 1);
    Run(0.1f);
    EXPECT_FLOAT_EQ(FadeScreen().alpha(), 1);

    Hud().SetFadeScreen(false);
    Run(0.15f);
    EXPECT_GT(FadeScreen().alpha(), 0);
    EXPECT_LT(FadeScreen().alpha(), 0.8f);
    // The group has to stay active while it fades out; it is switched off only when alpha has
    // reached 0, or the fade would never be seen.
    EXPECT_TRUE(FadeScreen().entity()->activeSelf());
    Run(0.1f);
    EXPECT_FLOAT_EQ(FadeScreen().alpha(), 0);
    EXPECT_FALSE(FadeScreen().entity()->activeSelf());
}

// A fade runs under a name made of "fade" and the group's instance ID, so asking for that name
// tells whether this very group has a tween.
TEST_F(Overlay, FadeGroupLeavesAShownGroupAndAHiddenGroupAlone) {
    engine::CanvasGroup& group = FadeScreen();
    // Hidden already: a hide starts nothing.
    HUD::FadeGroup(&group, false, 3);
    EXPECT_FALSE(Tween::IsRunning(std::vector<std::string>{"fade" + std::to_string(group.GetInstanceID())}));
    // Fully shown already: a show starts nothing.
    group.entity()->SetActive(true);
    // Being active isn't enough to count as shown: alpha has to be 1 as well, so both are set by
    // hand.
    group.SetAlpha(1);
    HUD::FadeGroup(&group, true, 3);
    EXPECT_FALSE(Tween::IsRunning(std::vector<std::string>{"fade" + std::to_string(group.GetInstanceID())}));
}

TEST_F(Overlay, ShowDuringHideTakesOverFromTheCurrentAlphaAndKeepsTheGroup) {
    engine::CanvasGroup& group = FadeScreen();
    group.entity()->SetActive(true);
    group.SetAlpha(1);
    HUD::FadeGroup(&group, false);
    Run(0.1f);
    const float midway = group.alpha();
    HUD::FadeGroup(&group, true);
    // One frame after the turn alpha may not lie below the midway value. A show that restarted
    // from 0 would drop here and be seen as a flicker.
    Step();
    EXPECT_GE(group.alpha(), midway);
    // Long enough for the interrupted hide to have finished too. Had it run on, its last act would
    // have been to deactivate the group.
    Run(0.3f);
    // The hide's end never came: the group is shown and active.
    EXPECT_TRUE(group.entity()->activeSelf());
    EXPECT_FLOAT_EQ(group.alpha(), 1);
}

// SetLoading passes the flag on to the handlers of onLoadingScreen. The call made before a handler
// was added isn't kept for later, so the list holds two entries, not three. The progress value
// goes straight to the slider and needs no handler.
TEST_F(Overlay, LoadingScreenGoesThroughTheHostAndIsSkippedWithoutOne) {
    std::vector<bool> shown;
    Hud().SetLoading(true);  // no handler yet: nothing happens
    player->playerStoreBinding->onLoadingScreen.Add([&](bool v) { shown.push_back(v); });
    Hud().SetLoading(true);
    Hud().SetLoading(false);
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    Hud().SetLoadingProgress(0.25f);
    EXPECT_FLOAT_EQ(Hud().loadingProgress->value(), 0.25f);
}

// --- Popup buttons -------------------------------------------------------------------------------

class PopupRow : public Overlay {
protected:
    void SetUp() override {
        Overlay::SetUp();
        // Only 2 and 5 are both popups and have a picture. 3 is a popup without one, and 4 has a
        // picture but is a page, so each condition is tested on its own.
        Open(Book({SceneRec(1, "scene2d"), SceneRec(2, "popup", {{"popup-button", "p2.png"}}), SceneRec(3, "popup"),
                   SceneRec(4, "scene2d", {{"popup-button", "p4.png"}}), SceneRec(5, "popup", {{"popup-button", "p5.png"}})}));
        // The row is fetched after the book is open, since its buttons come from the book's
        // scenes.
        row = Hud().popupButtons.get();
        row->Initialize();
    }
    PopupButtons* row = nullptr;
    // Owned by the fixture and handed to the row by address, so it has to outlast the buttons' use
    // of it.
    engine::Texture2D atlas{4, 4};
};

TEST_F(PopupRow, OnlyPopupScenesWithAButtonPictureGetAButton) {
    ASSERT_TRUE(row->buttons.has_value());
    // The comparison below is ordered, so walking the buttons has to give ascending ids.
    std::vector<int> ids;
    for (const auto& [id, button] : *row->buttons) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{2, 5}));
    PopupButton* button = row->Find(2);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->entity()->name, "popup-2");
    EXPECT_FALSE(button->entity()->activeSelf());  // until its picture arrives
    EXPECT_EQ(button->popup, player->project->SceneById(2));
}

TEST_F(PopupRow, ButtonShowsExactlyWhileItHasAPicture) {
    row->SetTexture(2, &atlas);
    EXPECT_TRUE(row->Find(2)->entity()->activeSelf());
    EXPECT_EQ(row->Find(2)->texture(), &atlas);
    row->SetTexture(2, nullptr);
    EXPECT_FALSE(row->Find(2)->entity()->activeSelf());
    // Ids without a button are ignored.
    row->SetTexture(3, &atlas);
    row->SetEnabled(99);
    row->SetPassed(99);
    // Setting a picture for a popup without a button must not create one.
    EXPECT_EQ(row->Find(3), nullptr);
}

// The atlas is two by two cells, each half the texture wide and high. x picks the column, 0.5 for
// pressed, but only on an enabled button; y picks the row, 0.5 before the popup is completed and 0
// after. Enabled, passed and pressed therefore gives (0.5, 0). A disabled button is drawn at half
// alpha.
TEST_F(PopupRow, AtlasCellAndAlphaFollowTheButtonState) {
    struct Case {
        const char* what;
        bool enabled, passed, press;
        float x, y, alpha;
    };
    const Case cases[] = {
        {"page entry: disabled, not passed", false, false, false, 0, 0.5f, 0.5f},
        {"disabled and pressed keeps the normal column", false, false, true, 0, 0.5f, 0.5f},
        {"opened once: enabled", true, false, false, 0, 0.5f, 1},
        {"enabled and pressed", true, false, true, 0.5f, 0.5f, 1},
        {"completed", true, true, false, 0, 0, 1},
        {"completed and pressed", true, true, true, 0.5f, 0, 1},
    };
    engine::PointerEventData event;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same button serves all cases, so each starts from disabled and not passed.
        row->ResetAll();
        if (c.enabled) row->SetEnabled(5);
        if (c.passed) row->SetPassed(5);
        PopupButton* button = row->Find(5);
        if (c.press) button->OnPointerDown(event);
        EXPECT_FLOAT_EQ(button->uvRect().x, c.x);
        EXPECT_FLOAT_EQ(button->uvRect().y, c.y);
        EXPECT_FLOAT_EQ(button->uvRect().width, 0.5f);
        EXPECT_FLOAT_EQ(button->uvRect().height, 0.5f);
        EXPECT_FLOAT_EQ(button->color().a, c.alpha);
        // Ends the press, so that it can't colour the next case.
        button->OnPointerUp(event);
    }
}

// The pressed column needs two things at once: a press that began on the button and a finger that
// is over it now. Leaving drops the look but not the press, so coming back restores it without a
// new press.
TEST_F(PopupRow, PressedLookFollowsTheFingerOffAndBackOn) {
    row->SetEnabled(5);
    PopupButton* button = row->Find(5);
    engine::PointerEventData event;
    button->OnPointerEnter(event);  // a finger passing over without a press
    EXPECT_FLOAT_EQ(button->uvRect().x, 0);
    button->OnPointerDown(event);
    button->OnPointerExit(event);
    EXPECT_FLOAT_EQ(button->uvRect().x, 0);
    button->OnPointerEnter(event);
    EXPECT_FLOAT_EQ(button->uvRect().x, 0.5f);
    button->OnPointerUp(event);
    EXPECT_FLOAT_EQ(button->uvRect().x, 0);
}

TEST_F(PopupRow, PreparingAPageResetsTheButtonsButAPopupOrTheMenuLeavesThem) {
    // The scene's kind decides, not its picture: page 4 has a popup picture and still resets the
    // row. Each round sets enabled and passed again, so a reset shows up as both flags going back.
    for (const auto& [sceneId, resets] : std::vector<std::pair<int, bool>>{{1, true}, {4, true}, {5, false}}) {
        SCOPED_TRACE(sceneId);
        row->SetEnabled(5);
        row->SetPassed(5);
        player->project->SceneById(sceneId)->PreparePlaying();
        EXPECT_EQ(row->Find(5)->Disabled(), resets);
        EXPECT_EQ(row->Find(5)->Passed(), !resets);
    }
}

TEST_F(PopupRow, UnloadTakesEveryButtonAway) {
    row->Unload();
    EXPECT_FALSE(row->buttons.has_value());
    // The map is emptied at once, but the button entities leave the row only by the next frame.
    Step();
    EXPECT_EQ(row->transform().childCount(), 0);
    row->SetTexture(2, &atlas);  // no book: ignored
}

// --- Hint ----------------------------------------------------------------------------------------

class HintBubble : public Overlay {
protected:
    Hint& hint() { return *Hud().hint; }
    engine::RectTransform& rect() { return *hint().entity()->transformAs<engine::RectTransform>(); }
    float Alpha() { return hint().entity()->GetBehaviour<engine::CanvasGroup>()->alpha(); }
    // The bubble's size on screen, in pixels.
    engine::Vector2 OnScreen() {
        // Corners 0 and 2 lie diagonally opposite and give the width; 0 and 1 are the ends of one
        // side and give the height.
        engine::Vector3 corners[4];
        rect().GetWorldCorners(corners);
        return {corners[2].x - corners[0].x, corners[1].y - corners[0].y};
    }
};

// Both options count in fiftieths: width 25 is half the 16:9 width, height 10 a fifth of the
// screen. At 1024 x 768 that is 768 * 16 / 9 / 2 = 682.7 by 153.6 pixels. Zero takes the defaults,
// 1 and 0.2, and so does a negative height. Width 300 comes out no wider than 100 does.
TEST_F(HintBubble, SizeOptionsAreShareOfTheScreenOnAnyScreen) {
    struct Case {
        int width, height;
        float widthOf16by9, heightOfScreen;
    };
    // Share of the 16:9 width of the screen's height, share of the screen's height.
    const Case cases[] = {{0, 0, 1, 0.2f}, {50, 20, 1, 0.4f}, {25, 10, 0.5f, 0.2f}, {100, 50, 2, 1}, {300, -5, 2, 0.2f}};
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}, std::pair{640, 960}}) {
        engine::Screen::SetSize(w, h);
        engine::RenderSystem::Instance().SetFrameSize(w, h);
        // The new resolution needs a frame to reach the canvas before the options are applied.
        Step();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " width " + std::to_string(c.width) + " height " +
                         std::to_string(c.height));
            hint().SetOptions(c.width, c.height, engine::Color32(0, 0, 255, 255), "", 40, true);
            Step();
            const engine::Vector2 size = OnScreen();
            EXPECT_NEAR(size.x, h * 16.0f / 9 * c.widthOf16by9, 0.5f);
            EXPECT_NEAR(size.y, h * c.heightOfScreen, 0.5f);
        }
    }
}

TEST_F(HintBubble, OptionsSetTextLookFontAndBorder) {
    // An unknown font name falls back to the first font in the list, or to none if the list is
    // empty.
    const auto fallback = hint().fonts.empty() ? nullptr : hint().fonts.front();
    hint().SetOptions(0, 0, engine::Color32(0, 0, 255, 255), "no-such-font", 40, false);
    // Font sizes are scaled by 2.25: 40 becomes 90, and 11 becomes 24.75.
    EXPECT_EQ(hint().text->fontSize(), 90);
    // The upper limit for automatic sizing has to follow, or the text would stay bound to the
    // former one.
    EXPECT_EQ(hint().text->resizeTextMaxSize(), 90);
    EXPECT_FLOAT_EQ(hint().text->color().b, 1);
    EXPECT_EQ(hint().text->font(), fallback);
    EXPECT_FALSE(hint().border->activeSelf());
    hint().SetOptions(0, 0, engine::Color32(0, 0, 0, 255), "", 11, true);
    EXPECT_EQ(hint().text->fontSize(), 25);  // 24.75 rounds up
    EXPECT_TRUE(hint().border->activeSelf());
}

TEST_F(HintBubble, ShowSlidesInAndHidesItselfAfterItsTime) {
    std::vector<std::string> told;
    hint().SetOptions(0, 0, engine::Color32(0, 0, 0, 255), "", 30, true);
    hint().Show(Hint::Position::Bottom, "Tap the cat", 1.0f, [&] { told.push_back("first"); });
    EXPECT_TRUE(hint().entity()->activeSelf());
    EXPECT_EQ(hint().text->text(), "Tap the cat");
    // The start position is set inside Show, before any frame runs, so the bubble can't appear for
    // a moment where it last stood.
    EXPECT_FLOAT_EQ(rect().anchoredPosition().y, Hint::BottomStartY);
    Run(0.5f);
    // At the bottom the resting place depends on the bubble's height; at the top it is a constant.
    EXPECT_NEAR(rect().anchoredPosition().y, hint().height - Hint::BottomShownBase, 0.5f);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    Run(1.0f);  // the time runs out
    EXPECT_EQ(told, std::vector<std::string>{"first"});
    // 1.5 s have passed when the callback is checked; this further half second lets the slide out
    // finish, and only then is the entity inactive.
    Run(0.5f);
    EXPECT_FALSE(hint().entity()->activeSelf());
    EXPECT_NEAR(rect().anchoredPosition().y, Hint::BottomGoneY, 0.5f);
}

TEST_F(HintBubble, ANewShowTellsThePreviousTooltipAndCancelsItsAutomaticHide) {
    std::vector<std::string> told;
    hint().Show(Hint::Position::Top, "one", 0.5f, [&] { told.push_back("one"); });
    Run(0.3f);
    hint().Show(Hint::Position::Top, "two", 0, [&] { told.push_back("two"); });
    // The first callback runs inside the second Show, with no frame in between.
    EXPECT_EQ(told, std::vector<std::string>{"one"});
    // Passes the moment, 0.5 s after the first Show, when its automatic hide was due. A timer left
    // over would take the second hint away.
    Run(3);  // time 0: stays
    EXPECT_TRUE(hint().entity()->activeSelf());
    EXPECT_NEAR(rect().anchoredPosition().y, Hint::TopShownY, 0.5f);
    hint().Hide();
    hint().Hide();  // told once
    EXPECT_EQ(told, (std::vector<std::string>{"one", "two"}));
    Run(0.6f);
    EXPECT_FALSE(hint().entity()->activeSelf());
}

}  // namespace
