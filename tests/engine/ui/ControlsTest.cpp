/*
 * Drives the UI controls with injected touches, keys and text, then checks their state, their
 * visuals and the callbacks they fire. SetUp provides the event system and a canvas, and Box
 * places controls on it by screen position. Touch injects one event and steps the engine once, and
 * Tap and Drag are sequences of such touches, so input takes effect frame by frame as in a running
 * program. The last tests leave plain control input behind: they map screen points through a
 * camera, look at the data a hit carries, and clone controls to compare their settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerInputModule.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIImage.h"

using namespace engine;

namespace {

// A screen canvas (1280 x 720) with an event system; boxes are placed by their centre in pixels.
class ControlsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        PointerInputModule::CreateEventSystem();
        canvas = Entity::Create<RectTransform>("Canvas");
        canvas->AddBehaviour<Canvas>();
        canvas->AddBehaviour<GraphicRaycaster>();
    }
    Entity* Box(const std::string& name, Entity* parent, Vector2 centre, Vector2 size, bool graphic = true) {
        Entity* e = MakeRect(name, parent ? parent : canvas, size, {0, 0}, {0, 0});
        // The anchors are at the parent's lower left corner, corners[0], so subtracting it turns a
        // screen position into an offset inside the parent.
        Vector3 corners[4];
        RT(e->parent())->GetWorldCorners(corners);
        RT(e)->SetAnchoredPosition({centre.x - corners[0].x, centre.y - corners[0].y});
        if (graphic) e->AddBehaviour<UIImage>();
        return e;
    }
    static void Step(int n = 1) {
        for (int i = 0; i < n; ++i) Engine::Instance().Step(1.0f / 60);
    }
    static void Touch(TouchPhase phase, Vector2 p) {
        // Every event gets a frame of its own. Were a press and its release injected before one
        // step, the state between them could not be observed.
        Input::InjectTouch(0, phase, p);
        Step();
    }
    static void Tap(Vector2 p) {
        Touch(TouchPhase::Began, p);
        Touch(TouchPhase::Ended, p);
    }
    static void Drag(Vector2 from, Vector2 to, int frames) {
        Touch(TouchPhase::Began, from);
        // The moves divide the way evenly and the last one lands on the end point: 640 to 740 in 2
        // frames gives 690, then 740. With 0 frames there is no move at all, just a press and a
        // release.
        for (int f = 1; f <= frames; ++f) Touch(TouchPhase::Moved, from + (to - from) * (static_cast<float>(f) / frames));
        Touch(TouchPhase::Ended, to);
    }

    Entity* canvas = nullptr;
};

}  // namespace

TEST_F(ControlsTest, ButtonClicksOnlyWhileInteractableAndTintsItsStates) {
    Entity* e = Box("button", nullptr, {300, 300}, {120, 60});
    auto* button = e->AddBehaviour<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    ColorBlock colors;
    // Without a fade the tint reaches its target at once and can be compared right after the
    // touch.
    colors.fadeDuration = 0;
    button->SetColors(colors);
    auto* image = e->GetBehaviour<UIImage>();

    Touch(TouchPhase::Began, {300, 300});
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(image->tint(), colors.pressedColor);
    Touch(TouchPhase::Ended, {300, 300});
    EXPECT_EQ(clicks, 1);
    // Letting go leaves the button selected; it does not drop back to its normal state.
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Selected);

    struct Case {
        const char* name;
        bool interactable;
        bool groupInteractable;
        int clicks;
    };
    // A click needs both the button and its group to be interactable. Switching off either one is
    // enough to block it and to show the disabled tint.
    const Case cases[] = {{"off", false, true, 0}, {"group off", true, false, 0}, {"on", true, true, 1}};
    auto* group = e->AddBehaviour<CanvasGroup>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        button->SetInteractable(c.interactable);
        group->SetInteractable(c.groupInteractable);
        Tap({300, 300});
        EXPECT_EQ(clicks, c.clicks);
        if (!c.interactable || !c.groupInteractable) {
            EXPECT_EQ(image->tint(), colors.disabledColor);
        }
    }
}

TEST_F(ControlsTest, TogglesInAGroupKeepOneOn) {
    auto* group = canvas->AddBehaviour<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        Entity* e = Box("toggle" + std::to_string(i), nullptr, {200.0f + 200 * i, 300}, {100, 100});
        auto* t = e->AddBehaviour<Toggle>();
        t->SetGroup(group);
        toggles.push_back(t);
    }
    // Toggle 0 is switched on before the listeners are added, so this change does not appear in
    // the log.
    toggles[0]->SetIsOn(true);
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i)
        toggles[i]->onValueChanged.Add([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });

    // Toggle 2 is centred at x = 200 + 200 * 2 = 600.
    Tap({600, 300});
    // The order is part of the check: the toggle that was on reports going off before the new one
    // reports going on.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "2+"}));
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    // The one that is on stays on without switching off allowed...
    changes.clear();
    Tap({600, 300});
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_TRUE(changes.empty());
    // ... and goes off with it.
    group->allowSwitchOff = true;
    Tap({600, 300});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlsTest, SliderFollowsThePointerAlongItsDirection) {
    Entity* e = Box("slider", nullptr, {640, 360}, {400, 40});
    // Both areas stretch over the whole slider. The slider shows its value by moving the anchors
    // of the fill and the handle inside them, which is what the anchor checks further down read.
    Entity* fillArea = MakeRect("fillArea", e, {0, 0}, {0, 0}, {1, 1});
    Entity* fill = MakeRect("fill", fillArea, {0, 0}, {0, 0}, {0, 1});
    Entity* handleArea = MakeRect("handleArea", e, {0, 0}, {0, 0}, {1, 1});
    Entity* handle = MakeRect("handle", handleArea, {20, 0});
    auto* slider = e->AddBehaviour<Slider>();
    slider->SetFillRect(RT(fill));
    slider->SetHandleRect(RT(handle));
    slider->SetMinValue(10);
    slider->SetMaxValue(20);
    // The start value lies outside the range of 10 to 20, so a listener that never ran cannot
    // match a case by accident.
    float reported = -1;
    slider->onValueChanged.Add([&](float v) { reported = v; });

    struct Case {
        Slider::Direction direction;
        bool whole;
        float x;
        float value;
    };
    // The slider spans x = 440 to 840. A touch at 540 is a quarter of the way, giving 10 + 0.25 *
    // 10 = 12.5, or 17.5 when the direction is reversed. A touch at 555 gives 12.875, which whole
    // numbers round to 13, and 440 is the low end.
    const Case cases[] = {
        {Slider::Direction::LeftToRight, false, 540, 12.5f},
        {Slider::Direction::RightToLeft, false, 540, 17.5f},
        {Slider::Direction::LeftToRight, true, 555, 13},
        {Slider::Direction::LeftToRight, false, 440, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        slider->SetDirection(c.direction);
        slider->SetWholeNumbers(c.whole);
        Touch(TouchPhase::Began, {c.x, 360});
        Touch(TouchPhase::Ended, {c.x, 360});
        EXPECT_NEAR(slider->value(), c.value, 1e-3);
        // Consecutive cases end on different values, so the listener has to run again for each of
        // them to match.
        EXPECT_NEAR(reported, c.value, 1e-3);
    }
    slider->SetDirection(Slider::Direction::LeftToRight);
    slider->SetWholeNumbers(false);
    // Setting the value silently still has to move the visuals: 15 is halfway between 10 and 20,
    // hence anchors at 0.5.
    slider->SetValueWithoutNotify(15);
    EXPECT_NEAR(RT(fill)->anchorMax().x, 0.5f, 1e-4);
    EXPECT_NEAR(RT(handle)->anchorMin().x, 0.5f, 1e-4);
    // Dragging needs no threshold: it moves at once, and stops at the ends.
    Drag({640, 360}, {740, 360}, 2);
    EXPECT_NEAR(slider->value(), 17.5f, 1e-3);
    // The end point is far beyond the right edge at 840, so the value is held at the maximum.
    Drag({640, 360}, {1200, 360}, 2);
    EXPECT_NEAR(slider->value(), 20, 1e-3);
}

TEST_F(ControlsTest, ScrollViewDragsElasticallyAndCoastsWithInertia) {
    Entity* view = Box("view", nullptr, {640, 360}, {400, 300});
    // The content is 1000 tall in a view of 300 and hangs from the view's top edge. Its anchored y
    // therefore runs from 0 at the top to 700 at the bottom, the range used in the checks below.
    Entity* content = MakeRect("content", view, {400, 1000}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    Entity* barEntity = Box("bar", nullptr, {860, 360}, {20, 300});
    Entity* barHandle = MakeRect("handle", barEntity, {0, 0}, {0, 0}, {1, 1});
    auto* bar = barEntity->AddBehaviour<Scrollbar>();
    bar->SetHandleRect(RT(barHandle));
    bar->SetDirection(Scrollbar::Direction::BottomToTop);
    auto* scroll = view->AddBehaviour<ScrollRect>();
    scroll->SetContent(RT(content));
    scroll->SetHorizontal(false);
    scroll->SetVerticalScrollbar(bar);
    Step();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3);  // at the top
    // The bar's size is the visible share of the content: 300 / 1000.
    EXPECT_NEAR(bar->size(), 0.3f, 1e-3);

    // Up by 200 px (190 after the threshold): inside the range, no rubber band.
    Touch(TouchPhase::Began, {640, 300});
    for (int i = 1; i <= 10; ++i) Touch(TouchPhase::Moved, {640, 300.0f + 20 * i});
    // The first step of 20 px is spent on starting the drag, so the content follows the other
    // nine: 9 * 20 = 180.
    EXPECT_NEAR(RT(content)->anchoredPosition().y, 180, 1e-3);
    Touch(TouchPhase::Ended, {640, 500});
    const float released = RT(content)->anchoredPosition().y;
    Step(10);
    EXPECT_GT(RT(content)->anchoredPosition().y, released);  // coasting on
    // Five seconds of frames, enough for the coasting to die out before the resting position is
    // read.
    Step(300);
    const float rest = RT(content)->anchoredPosition().y;
    EXPECT_NEAR(scroll->velocity().y, 0, 1e-3);
    EXPECT_LE(rest, 700.01f);
    // The bar runs opposite to the content's position, 1 at the top and 0 at the bottom: resting
    // at y = 350 would give 0.5.
    EXPECT_NEAR(bar->value(), 1 - rest / 700, 1e-2);

    // Past the bottom end it shows less than the pull and springs back.
    scroll->SetVerticalNormalizedPosition(0);
    Step();
    const float bottom = RT(content)->anchoredPosition().y;
    EXPECT_NEAR(bottom, 700, 1e-2);
    Touch(TouchPhase::Began, {640, 250});
    for (int i = 1; i <= 10; ++i) Touch(TouchPhase::Moved, {640, 250.0f + 20 * i});
    const float pulled = RT(content)->anchoredPosition().y - bottom;
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 180);
    // The pull is again 180 px after the first step. The content moves by the damped amount for
    // that pull in a view 300 px high, so it stays short of the finger.
    EXPECT_NEAR(pulled, ScrollRect::RubberDelta(180, 300), 1e-2);
    Touch(TouchPhase::Ended, {640, 450});
    // Two seconds without a touch let the content spring back to the end of its range.
    Step(120);
    EXPECT_NEAR(RT(content)->anchoredPosition().y, 700, 0.5f);
}

TEST_F(ControlsTest, InputFieldEditsWhileFocused) {
    Entity* e = Box("field", nullptr, {640, 360}, {400, 60});
    Entity* labelEntity = MakeRect("label", e, {0, 0}, {0, 0}, {1, 1});
    auto* label = labelEntity->AddBehaviour<Text>();
    label->SetFontSize(24);
    auto* field = e->AddBehaviour<InputField>();
    field->SetTextComponent(label);
    std::vector<std::string> ended;
    field->onEndEdit.Add([&](const std::string& s) { ended.push_back(s); });
    Step();

    Tap({640, 360});
    ASSERT_TRUE(field->isFocused());
    // Fed text and injected keys are picked up by the next step, so each is followed by one before
    // the field is checked.
    Input::FeedText("héllo");
    Step();
    EXPECT_EQ(field->text(), "héllo");
    EXPECT_EQ(label->text(), "héllo");
    // The caret counts characters, not bytes: the accented letter takes two bytes in UTF-8, yet
    // the position is 5 and not 6.
    EXPECT_EQ(field->caretPosition(), 5);
    // The key is down for one frame and then released, so it acts once and is not still held
    // during the following steps.
    Input::InjectKey(KeyCode::Backspace, true);
    Step();
    Input::InjectKey(KeyCode::Backspace, false);
    Input::InjectKey(KeyCode::Home, true);
    Step();
    Input::InjectKey(KeyCode::Home, false);
    // Home moved the caret to the front, so the new character goes before the text that Backspace
    // left.
    Input::FeedText(">");
    Step();
    EXPECT_EQ(field->text(), ">héll");
    Input::InjectKey(KeyCode::Return, true);
    Step();
    Input::InjectKey(KeyCode::Return, false);
    EXPECT_FALSE(field->isFocused());
    // Return ends the edit, which reports the final text exactly once.
    EXPECT_EQ(ended, (std::vector<std::string>{">héll"}));

    struct Case {
        InputField::ContentType type;
        int limit;
        const char* typed;
        const char* kept;
    };
    // Characters that do not fit the content type are dropped one at a time and the rest is kept.
    // A minus counts only at the start and a decimal point only once. A limit of 0 means no limit,
    // as the first case keeps four characters.
    const Case cases[] = {
        {InputField::ContentType::IntegerNumber, 0, "-12a-3", "-123"},
        {InputField::ContentType::DecimalNumber, 0, "1.2.3", "1.23"},
        {InputField::ContentType::Alphanumeric, 0, "a b_c9", "abc9"},
        {InputField::ContentType::Standard, 3, "abcdef", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The field is emptied before the tap starts an edit, so the text that Escape brings back
        // is known to be empty.
        field->SetText("");
        field->contentType = c.type;
        field->characterLimit = c.limit;
        Tap({640, 360});
        Input::FeedText(c.typed);
        Step();
        EXPECT_EQ(field->text(), c.kept);
        // Escape puts back what the edit started with.
        Input::InjectKey(KeyCode::Escape, true);
        Step();
        Input::InjectKey(KeyCode::Escape, false);
        EXPECT_EQ(field->text(), "");
    }
    field->contentType = InputField::ContentType::Password;
    field->characterLimit = 0;
    field->SetText("secret");
    // The label shows one asterisk for each of the six characters in place of the text.
    EXPECT_EQ(label->text(), "******");
}

TEST_F(ControlsTest, ScreenPointsMapIntoRectanglesSeenByACamera) {
    Entity* camEntity = Entity::Create("camera");
    auto* camera = camEntity->AddBehaviour<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    camEntity->transform().SetPosition({0, 0, -10});
    Entity* world = Entity::Create<RectTransform>("panel");
    RT(world)->SetSizeDelta({4, 2});
    // The panel now spans x from -1 to 3 and y from -1 to 1 in world units, and its local origin
    // is at its centre, (1, 0).
    RT(world)->SetAnchoredPosition({1, 0});

    struct Case {
        Vector2 screen;
        bool inside;
        Vector2 local;
    };
    // 720 pixels show 10 units: 72 pixels a unit, the centre at (640, 360).
    const Case cases[] = {{{640 + 72, 360}, true, {0, 0}},
                          {{640, 360 + 36}, true, {-1, 0.5f}},
                          {{640 + 72 * 3.5f, 360}, false, {2.5f, 0}}};
    // The second point is 36 px above the screen centre, so world (0, 0.5) and local (-1, 0.5).
    // The third is at world x = 3.5, so local 2.5, past the half width of 2.
    for (const Case& c : cases) {
        Vector2 local;
        // The conversion succeeds for points outside the rectangle as well; only the containment
        // check tells the two apart.
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RT(world), c.screen, camera, local));
        EXPECT_NEAR(local.x, c.local.x, 1e-3);
        EXPECT_NEAR(local.y, c.local.y, 1e-3);
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(RT(world), c.screen, camera), c.inside);
    }
    // Without a camera the screen is the world.
    Vector2 local;
    // Screen (2, 1) is taken as world (2, 1), and subtracting the panel's position (1, 0) leaves
    // (1, 1).
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RT(world), {2, 1}, nullptr, local));
    EXPECT_NEAR(local.x, 1, 1e-4);
    EXPECT_NEAR(local.y, 1, 1e-4);
}

TEST_F(ControlsTest, CameraCanvasHitsCarryThePressCameraAndWorldPoint) {
    Entity* camEntity = Entity::Create("camera");
    auto* camera = camEntity->AddBehaviour<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    canvas->GetBehaviour<Canvas>()->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    canvas->GetBehaviour<Canvas>()->SetWorldCamera(camera);
    canvas->GetBehaviour<Canvas>()->planeDistance = 10;
    // The canvas needs a frame to take its place in front of the camera before anything on it is
    // touched.
    Step();
    Entity* target = MakeRect("target", canvas, {200, 200});  // at the canvas centre
    target->AddBehaviour<UIImage>();
    // Keeps a copy of the event, so the test can read it as it was at the press even though Tap
    // has gone on to the release.
    struct Grab : UIBehaviour, IPointerDownHandler {
        PointerEventData data;
        void OnPointerDown(PointerEventData& e) override { data = e; }
    };
    auto* grab = target->AddBehaviour<Grab>();
    Step();
    // At 72 px a unit this is one unit right of the centre, and still inside the target, which
    // reaches 100 px to each side.
    Tap({640 + 72, 360});
    EXPECT_EQ(grab->data.pressEventCamera(), camera);
    EXPECT_NEAR(grab->data.pointerPressRaycast.worldPosition.x, 1, 1e-3);
    EXPECT_NEAR(grab->data.pointerPressRaycast.worldPosition.z, 10, 1e-3);
    // The distance is measured from the near clip plane and not from the camera itself, so the
    // plane distance is reduced by it.
    EXPECT_NEAR(grab->data.pointerPressRaycast.distance, 10 - camera->nearClipPlane, 0.5f);
}

namespace {

// Each control's copy carries the settings every selectable has, besides its own.
template <typename Control>
void ExpectCloneKeepsSelectableSettings(Entity* owner) {
    // One helper serves several control types, so the trace names the control a failure belongs
    // to.
    SCOPED_TRACE(owner->name);
    Control* control = owner->AddBehaviour<Control>();
    ColorBlock colors;
    colors.pressedColor = Color(0.25f, 0.5f, 0.75f, 1);
    colors.fadeDuration = 0.4f;
    control->SetColors(colors);
    control->SetInteractable(false);
    control->transition = Selectable::Transition::SpriteSwap;
    control->spriteState.pressedSprite = std::make_shared<Sprite>();
    control->SetEnabled(false);

    std::unique_ptr<Behaviour> behaviour = control->Clone();
    // The cast checks that the clone has the control's own type. The pointer is only borrowed:
    // behaviour owns the clone and frees it at the end of the function.
    auto* copy = dynamic_cast<Control*>(behaviour.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->enabled());
    EXPECT_FALSE(copy->interactable());
    EXPECT_EQ(copy->transition, Selectable::Transition::SpriteSwap);
    EXPECT_EQ(copy->colors().pressedColor, colors.pressedColor);
    EXPECT_EQ(copy->colors().fadeDuration, 0.4f);
    // Comparing shared pointers checks identity: the clone refers to the same sprite object and
    // does not hold a duplicate.
    EXPECT_EQ(copy->spriteState.pressedSprite, control->spriteState.pressedSprite);
}

}  // namespace

TEST_F(ControlsTest, CopiedControlsKeepTheirStateColoursAndSprites) {
    ExpectCloneKeepsSelectableSettings<Button>(Box("button", nullptr, {100, 100}, {50, 50}));
    ExpectCloneKeepsSelectableSettings<Toggle>(Box("toggle", nullptr, {200, 100}, {50, 50}));
    ExpectCloneKeepsSelectableSettings<Slider>(Box("slider", nullptr, {300, 100}, {50, 50}));
    ExpectCloneKeepsSelectableSettings<Scrollbar>(Box("scrollbar", nullptr, {400, 100}, {50, 50}));
    ExpectCloneKeepsSelectableSettings<InputField>(Box("field", nullptr, {500, 100}, {50, 50}));
}
