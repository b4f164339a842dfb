/*
 * Builds the overlay interface around a book in code: a corner bar of buttons, six popups and a
 * loading screen, on two canvases under one root. State and actions belong to the shell and its
 * BookStore objects; a tap on a widget calls straight into them. In the other direction, closures
 * handed to Follow copy their fields into texts and colours, while the loading screen gets its
 * changes through onChange. Those closures hold widgets by Handle and test for null before use,
 * but hold the shell and its popups by raw pointer or reference, so the shell has to outlive them.
 */
#include "apps/picture-book/ShellScreens.h"

#include <cmath>
#include <tuple>
#include <utility>

#include "apps/picture-book/ShellArt.h"
#include "apps/picture-book/SingleBookShell.h"
#include "apps/picture-book/UiParts.h"
#include "engine/core/Entity.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "store/LanguageUtils.h"
#include "store/Preferences.h"
#include "store/UserPreferences.h"
#include "store/shell/AlertPopup.h"
#include "store/shell/Animator.h"
#include "store/shell/ButtonSound.h"
#include "store/shell/ConnectionErrorPopup.h"
#include "store/shell/ExitAnimation.h"
#include "store/shell/ExitPopup.h"
#include "store/shell/ForParentsPopup.h"
#include "store/shell/LanguagesPoup.h"
#include "store/shell/LoadingScreen.h"
#include "store/shell/ParentsGatePopup.h"
#include "store/shell/PopupView.h"
#include "store/shell/Preloader.h"
#include "store/shell/SettingsPopup.h"

namespace app {
namespace {

using namespace engine;

// Above the book's own overlays and page turns; the loading screen above everything.
constexpr int kPopupsOrder = 32010;
constexpr int kLoadingOrder = 32020;

// The look of the sample books: warm, saturated colours on cream, white rounded type.
const Color kInk = ShellArt::Hex(0x5a3d1e);
const Color kWhite(1, 1, 1, 1);
const Color kCream = ShellArt::Hex(0xfff3c4);
const Color kSky = ShellArt::Hex(0x8fd3ff);
const Color kGrass = ShellArt::Hex(0x6cc04a);
const Color kGreen = ShellArt::Hex(0x4caf50);
const Color kOrange = ShellArt::Hex(0xfb8c00);
const Color kRed = ShellArt::Hex(0xe53935);
const Color kBlue = ShellArt::Hex(0x1e88e5);
const Color kPink = ShellArt::Hex(0xff6fb1);
const Color kPurple = ShellArt::Hex(0x8e5bd6);
const Color kSun = ShellArt::Hex(0xffd52e);

// Scales the three colour channels and keeps alpha, with no clamping. A factor below 1 darkens:
// red 229 at 0.72 becomes about 165. A factor above 1 lightens, as BuildSettings does with 1.3, so
// there the channels must be low enough to stay within 1.
Color Darker(const Color& c, float by = 0.72f) { return Color(c.r * by, c.g * by, c.b * by, c.a); }

// The anchors sit on the parent's opposite corners and the size is zero, which here means no
// difference from the parent: the child follows the parent's size.
Entity* Full(const std::string& name, Entity* parent) {
    return UiParts::Rect(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

// Both anchors share one point, so the size is absolute and the position is the offset from that
// point to the rectangle's centre. Positive y goes up, which is why things hung from the top edge
// use negative values.
Entity* Centred(const std::string& name, Entity* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    return UiParts::Rect(name, parent, anchor, anchor, {0.5f, 0.5f}, position, size);
}

// Pass `raycast` as false for decoration, so that it does not catch taps meant for the control it
// belongs to. Slicing suits the panel sprite, which has borders; the disk has none and is drawn
// stretched to the rectangle. Without a sprite the callers get a plain fill of one colour.
UIImage* Paint(Entity* e, const std::shared_ptr<Sprite>& sprite, const Color& colour, bool sliced, bool raycast) {
    auto* image = e->AddBehaviour<UIImage>();
    image->SetSprite(sprite);
    if (sliced) image->SetType(UIImage::Type::Sliced);
    image->SetColor(colour);
    image->SetRaycastTarget(raycast);
    return image;
}

// Positions and sizes on these canvases are in units of a 1280 by 720 reference screen, not in
// pixels. The match of 0.5 weighs width and height equally when the real screen has another shape.
Entity* MakeCanvas(const std::string& name, Entity* parent, int order) {
    Entity* e = Entity::Create<RectTransform>(name, parent);
    auto* canvas = e->AddBehaviour<Canvas>();
    canvas->SetRenderMode(Canvas::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(order);
    auto* scaler = e->AddBehaviour<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    e->AddBehaviour<GraphicRaycaster>();
    return e;
}

// Updaters run again and again, mostly with the same value, so the text is set only when it
// differs. A null label is skipped, which lets callers pass a handle's result straight in.
void SetTextIfChanged(Text* text, const std::string& value) {
    if (text && text->text() != value) text->SetText(value);
}

}  // namespace

// The shell's art, preferences and popups must be ready before this runs, since the builders read
// them at once. Later siblings draw over earlier ones, as a button's face does over its edge, so
// the bar is built first and lies beneath the popups. Keeping the root across scene loads keeps
// both canvases with it, as they are its children.
ShellScreens::ShellScreens(SingleBookShell& shell) : shell_(shell) {
    Entity* root = UiParts::Rect("ShellScreens", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Entity::DontDestroyOnLoad(root);
    Entity* canvas = MakeCanvas("ShellCanvas", root, kPopupsOrder);
    BuildHud(canvas);
    BuildGate(canvas);
    BuildSettings(canvas);
    BuildExit(canvas);
    BuildForParents(canvas);
    BuildAlert(canvas);
    BuildConnectionError(canvas);
    BuildLoadingScreen(MakeCanvas("LoadingCanvas", root, kLoadingOrder));
    Canvas::UpdateScreenCanvases();
}

// Runs the updaters in the order they were added. Nothing is cached here: an updater reads the
// present state and decides for itself whether there is work to do, so extra calls change nothing
// on screen.
void ShellScreens::Refresh() {
    for (const auto& update : refreshers_) update();
}

// Gives a button only when it could be seen: the result is null for an unknown name, for a handle
// whose button is gone, and for a button under an inactive parent. "Key5", for example, is not
// found while the gate's Root is switched off.
Button* ShellScreens::FindButton(const std::string& name) const {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return nullptr;
    Button* button = it->second.get();
    return button && button->entity()->activeInHierarchy() ? button : nullptr;
}

// Returns the outer entity, not the face, so whatever callers add afterwards becomes a later
// sibling of Edge and Face and draws over both. The face catches taps, which keeps a tap on an
// empty part of the panel from reaching what lies behind it.
Entity* ShellScreens::Panel(Entity* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                            Color colour) {
    Entity* e = Centred(name, parent, anchor, position, size);
    // A darker copy a little lower gives the panel the thick, toy-like edge of the book's buttons.
    Entity* edge = Centred("Edge", e, {0.5f, 0.5f}, {0, -8}, size);
    Paint(edge, shell_.art().panel(), Darker(colour), true, false);
    Entity* face = Full("Face", e);
    Paint(face, shell_.art().panel(), colour, true, true);
    return e;
}

// The position is measured from the parent's centre, and the box is the room the text is centred
// in, not a size fitted to the text.
Text* ShellScreens::Caption(Entity* parent, const std::string& text, int size, Vector2 position, Vector2 box,
                            Color colour) {
    Entity* e = Centred("Caption", parent, {0.5f, 0.5f}, position, box);
    Text* label = UiParts::Label(e, text, size, TextAnchor::MiddleCenter);
    label->SetColor(colour);
    return label;
}

// The name is also the key FindButton looks up, so it has to be unique across the screens: a
// second button of the same name would take over the entry while the first stayed on screen. A
// round button needs equal width and height, or its disk turns into an ellipse.
Button* ShellScreens::MakeButton(Entity* parent, const std::string& name, const std::string& text, Vector2 anchor,
                                 Vector2 position, Vector2 size, Color colour, int fontSize, std::function<void()> onClick,
                                 bool round) {
    Entity* e = Centred(name, parent, anchor, position, size);
    const std::shared_ptr<Sprite>& shape = round ? shell_.art().disk() : shell_.art().panel();
    Entity* edge = Centred("Edge", e, {0.5f, 0.5f}, {0, -5}, size);
    Paint(edge, shape, Darker(colour), !round, false);
    Entity* face = Full("Face", e);
    UIImage* image = Paint(face, shape, colour, !round, true);
    auto* button = e->AddBehaviour<Button>();
    // The button's graphic is the face alone, so its state feedback leaves the darker edge as it
    // is.
    button->SetTargetGraphic(image);
    // The label's entity is a child of Face, and BuildForParents depends on that: it goes from a
    // label to its parent to recolour the face. Moving the label elsewhere would break the marking
    // of the chosen language.
    Text* label = UiParts::Label(face, text, fontSize, TextAnchor::MiddleCenter);
    label->SetColor(kWhite);
    auto* sound = e->AddBehaviour<ButtonSound>();
    sound->audioClip = shell_.art().click();
    sound->parent = sound;  // the click plays on the shell's own objects, which stay
    button->onClick.Add(std::move(onClick));
    buttons_[name] = Handle<Button>(button);
    return button;
}

// Draws the scene from back to front, then links it to the shell's loading state. No fading is
// done here: opacity and the active flag both arrive through onChange.
void ShellScreens::BuildLoadingScreen(Entity* canvas) {
    Entity* screen = Full("LoadingScreen", canvas);
    auto* group = screen->AddBehaviour<CanvasGroup>();
    group->SetAlpha(0);
    Paint(screen, nullptr, kSky, false, true);  // takes every tap while it is up
    // A sunny day over green hills, with a cloud: the look of the book's own pages.
    Paint(Centred("Sun", screen, {1, 1}, {-170, -150}, {190, 190}), shell_.art().disk(), kSun, false, false);
    Entity* cloud = Centred("Cloud", screen, {0.18f, 1}, {0, -130}, {220, 100});
    for (const auto& [x, y, d] : {std::tuple{-60.0f, -10.0f, 90.0f}, {0.0f, 10.0f, 120.0f}, {65.0f, -12.0f, 85.0f}})
        Paint(Centred("Puff", cloud, {0.5f, 0.5f}, {x, y}, {d, d}), shell_.art().disk(), kWhite, false, false);
    // The hills are stretched disks whose centres lie below the screen, so just their tops show.
    // This one is 800 high with its centre 250 under the bottom edge, so it rises 400 - 250 = 150
    // units; the nearer one rises 400 - 300 = 100 and is drawn after it, in front.
    Paint(Centred("FarHill", screen, {0.85f, 0}, {0, -250}, {1300, 800}), shell_.art().disk(), ShellArt::Hex(0x8bd46a), false,
          false);
    Paint(Centred("Hill", screen, {0.2f, 0}, {0, -300}, {1500, 800}), shell_.art().disk(), kGrass, false, false);
    Text* title = Caption(screen, "Picture Book", 64, {0, 90}, {900, 100}, kWhite);
    title->SetFontStyle(FontStyle::Bold);
    Entity* row = Centred("Dots", screen, {0.5f, 0.5f}, {0, -20}, {300, 60});
    auto* preloader = row->AddBehaviour<Preloader>();
    const Color colours[] = {kOrange, kRed, kBlue, kGreen, kPink};
    for (int i = 0; i < 5; ++i) {
        // Five dots 60 apart, centred on the row: x runs -120, -60, 0, 60, 120. The colour array
        // has to keep as many entries as the loop has steps.
        Entity* dot = Centred("Dot" + std::to_string(i), row, {0.5f, 0.5f}, {-120.0f + 60.0f * i, 0}, {40, 40});
        preloader->dots.push_back(Handle<Graphic>(Paint(dot, shell_.art().disk(), colours[i], false, false)));
    }
    // The dots start with the screen (the preloader runs while it is enabled).
    screen->SetActive(false);
    // The callback is stored in the shell's loading screen object, so it takes handles rather than
    // raw pointers to these widgets. Opacity is set before the active flag, so a screen being
    // switched on appears at the right strength at once, and SetActive is called only on a real
    // change.
    Handle<CanvasGroup> fade(group);
    Handle<Entity> object(screen);
    shell_.loadingScreen().onChange = [fade, object](float opacity, bool active) {
        if (CanvasGroup* g = fade.get()) g->SetAlpha(opacity);
        if (Entity* e = object.get(); e && e->activeSelf() != active) e->SetActive(active);
    };
}

// The bar starts hidden in two ways, with alpha 0 and inactive, so showing it means undoing both.
// It hangs from the top left corner with a margin of 14.
void ShellScreens::BuildHud(Entity* canvas) {
    Entity* hud = UiParts::Rect("ShellHud", canvas, {0, 1}, {0, 1}, {0, 1}, {14, -14}, {260, 56});
    auto* group = hud->AddBehaviour<CanvasGroup>();
    group->SetAlpha(0);
    hud_ = Handle<CanvasGroup>(group);
    SingleBookShell* shell = &shell_;
    // The x values are button centres measured from the bar's left edge: 62 is half of 124, so
    // this button starts at 0 and ends at 124, and the next, 48 wide at 156, starts at 132. A
    // change of one width means moving the buttons after it.
    MakeButton(hud, "ForParentsButton", "Parents", {0, 0.5f}, {62, 0}, {124, 48}, kPurple, 24,
               [shell] { shell->forParents().Show(); });
    MakeButton(hud, "SettingsButton", "\u2699", {0, 0.5f}, {156, 0}, {48, 48}, kBlue, 30, [shell] { shell->settings().Show(); },
               true);
    MakeButton(hud, "ExitButton", "\u279C", {0, 0.5f}, {214, 0}, {48, 48}, kOrange, 26, [shell] { shell->exitPopup().Show(); },
               true);
    hud->SetActive(false);
}

// Makes the frame the popups share and returns the content panel for the caller to fill. The view
// sits on the holder, which stays active, while the Root below it is switched off; with the view
// on Root, hiding the popup would switch off the view as well. The popup object is kept by
// address, both here and in the close button.
Entity* ShellScreens::BuildPopup(Entity* canvas, const std::string& name, BookStore::BasePopup& popup, Vector2 size,
                                 const std::string& title, Color colour) {
    Entity* holder = Full(name + "Popup", canvas);
    auto* view = holder->AddBehaviour<BookStore::PopupView>();
    Entity* root = Full("Root", holder);
    Entity* backdrop = Full("Backdrop", root);
    Paint(backdrop, nullptr, Color(0.05f, 0.08f, 0.2f, 0.55f), false, true);  // the book behind takes no taps
    // The panel is built at the popup's own hide position, so before the first showing it already
    // stands where a hidden panel belongs.
    Entity* content = Panel(root, "Content", {0.5f, 0.5f}, {popup.hidePosition.x, popup.hidePosition.y}, size, colour);
    // The 140 taken off the width leaves room for the close button. At 700 by 470 the heading is
    // 560 wide and ends at x 280, while the button, centred at 316 and 56 wide, begins at 288.
    Text* heading = Caption(content, title, 40, {0, size.y / 2 - 52}, {size.x - 140, 64}, kInk);
    heading->SetFontStyle(FontStyle::Bold);
    BookStore::BasePopup* target = &popup;
    MakeButton(content, name + "Close", "\u2715", {0.5f, 0.5f}, {size.x / 2 - 34, size.y / 2 - 34}, {56, 56}, kRed, 28,
               [target] { target->Hide(); }, true);
    view->popup = &popup;
    view->root = Handle<Entity>(root);
    view->backdrop = Handle<CanvasGroup>(backdrop->AddBehaviour<CanvasGroup>());
    view->content = Handle<RectTransform>(content->transformAs<RectTransform>());
    root->SetActive(false);
    popups_.emplace_back(name, &popup);
    return content;
}

// The keypad only passes digits on to the gate, which holds the question, the typed answer and the
// judgement; the texts here mirror its fields.
void ShellScreens::BuildGate(Entity* canvas) {
    BookStore::ParentsGatePopup& gate = shell_.gate();
    Entity* panel = BuildPopup(canvas, "gate", gate, {700, 470}, "Grown-ups only", kCream);
    Caption(panel, "Tap these numbers:", 28, {0, 110}, {600, 40}, kInk);
    Text* question = Caption(panel, "", 46, {0, 55}, {660, 64}, kBlue);
    question->SetSupportRichText(true);
    Text* answer = Caption(panel, "", 36, {0, 0}, {600, 50}, kOrange);
    const Color keys[] = {kOrange, kRed, kBlue, kGreen, kPink, kPurple};
    for (int d = 0; d < 10; ++d) {
        const int digit = (d + 1) % 10;  // 1 .. 9, then 0, as on a phone
        // Two rows of five, 110 apart. With d = 0 the key 1 is at (-220, -80), with d = 5 the key
        // 6 starts the second row at (-220, -168), and with d = 9 the key 0 ends it at (220,
        // -168).
        const Vector2 at{-220.0f + 110.0f * (d % 5), d < 5 ? -80.0f : -168.0f};
        BookStore::ParentsGatePopup* target = &gate;
        MakeButton(panel, "Key" + std::to_string(digit), std::to_string(digit), {0.5f, 0.5f}, at, {76, 76},
                   keys[d % 6], 38, [target, digit] { target->PressedNumber(digit); }, true);
    }
    Handle<Text> q(question), a(answer);
    // A hidden gate is left alone, so its texts are brought up to date on the first update after
    // it becomes active. An empty answer shows an ellipsis, so the line is never blank while the
    // gate waits for a digit.
    Follow([&gate, q, a] {
        if (!gate.active()) return;
        SetTextIfChanged(q.get(), gate.questionText);
        SetTextIfChanged(a.get(), gate.answerText.empty() ? std::string("\u2026") : gate.answerText);
    });
}

// Volume changes go from the sliders to the popup, while the starting values come from the
// preferences, which must therefore hold the stored volumes by now.
void ShellScreens::BuildSettings(Entity* canvas) {
    BookStore::SettingsPopup& settings = shell_.settings();
    Entity* panel = BuildPopup(canvas, "settings", settings, {640, 420}, "Settings", ShellArt::Hex(0xe3f4ff));
    BookStore::Preferences& preferences = shell_.preferences();
    // Captures by reference, which is fine because it is called only within this function; the
    // handler it stores in the slider is moved in and captures a pointer by value.
    auto slider = [&](const std::string& name, const std::string& caption, float y, float value, Color colour,
                      std::function<void(float)> onChange) {
        Caption(panel, caption, 30, {-190, y}, {180, 50}, kInk);
        Entity* e = Centred(name, panel, {0.5f, 0.5f}, {70, y}, {340, 28});
        Paint(e, shell_.art().panel(), ShellArt::Hex(0xc9d6e3), true, true);
        Entity* fillArea = Full("FillArea", e);
        Entity* fill = Full("Fill", fillArea);
        Paint(fill, shell_.art().panel(), colour, true, false);
        // The handle's track is 28 narrower than the slider, 14 at each end, so the knob's centre
        // travels from 14 to 326 of the 340 units. The knob's height is the track's 28 plus 24,
        // which gives 52 and matches its width, so it is round.
        Entity* handleArea = UiParts::Rect("HandleArea", e, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-28, 0});
        Entity* handle = UiParts::Rect("Handle", handleArea, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {52, 24});
        UIImage* knob = Paint(handle, shell_.art().disk(), kWhite, false, true);
        auto* s = e->AddBehaviour<Slider>();
        s->SetFillRect(fill->transformAs<RectTransform>());
        s->SetHandleRect(handle->transformAs<RectTransform>());
        s->SetTargetGraphic(knob);
        s->SetMinValue(0);
        s->SetMaxValue(1);
        // The range is set first, so the value is placed within 0 to 1. Setting it without notice,
        // and before the handler is added, keeps building the screen from counting as a change
        // made by the reader.
        s->SetValueWithoutNotify(value);
        s->onValueChanged.Add(std::move(onChange));
    };
    BookStore::SettingsPopup* target = &settings;
    slider("MusicSlider", "Music", 60, preferences.MusicVolume(), kGreen, [target](float v) { target->MusicVolumeChange(v); });
    slider("SoundSlider", "Sounds", -40, preferences.SoundFXVolume(), kOrange,
           [target](float v) { target->SoundFXVolumeChange(v); });
    // The factor above 1 lightens the ink here, so the device line stands back from the other
    // texts.
    Text* device = Caption(panel, "", 18, {0, -160}, {600, 30}, Darker(kInk, 1.3f));
    Handle<Text> d(device);
    Follow([target, d] {
        if (target->active()) SetTextIfChanged(d.get(), target->deviceIdText);
    });
}

// Besides its two choices, this popup has a face drawn from disks and moved by code through an
// animator. Stay does the same as the close button; Leave hands over to the popup's Quit.
void ShellScreens::BuildExit(Entity* canvas) {
    BookStore::ExitPopup& exit = shell_.exitPopup();
    Entity* panel = BuildPopup(canvas, "exit", exit, {620, 440}, "Leave the book?", ShellArt::Hex(0xffe0e6));
    // A face that looks sad to see the reader go (its animator's "Sad").
    Entity* face = Centred("Face", panel, {0.5f, 0.5f}, {0, 30}, {150, 150});
    Paint(face, shell_.art().disk(), kSun, false, false);
    Entity* eyes[2];
    for (int i = 0; i < 2; ++i) {
        eyes[i] = Centred(i ? "RightEye" : "LeftEye", face, {0.5f, 0.5f}, {i ? 28.0f : -28.0f, 22}, {22, 26});
        Paint(eyes[i], shell_.art().disk(), kInk, false, false);
    }
    // The mouth is half a disk: its lower half is a smile, its upper half (set lower) a frown.
    Entity* mouthBox = Centred("Mouth", face, {0.5f, 0.5f}, {0, -22}, {64, 48});
    UIImage* mouth = Paint(mouthBox, shell_.art().disk(), kInk, false, false);
    mouth->SetType(UIImage::Type::Filled);
    mouth->SetFillMethod(UIImage::FillMethod::Vertical);
    mouth->SetFillAmount(0.5f);
    auto* animator = face->AddBehaviour<Animator>();
    Handle<Entity> f(face), l(eyes[0]), r(eyes[1]);
    Handle<UIImage> m(mouth);
    // The mouth keeps its place when it flips. The box is 48 high: smiling, its centre is at -22
    // and the lower half fills -46 to -22; frowning, the centre drops to -46 and the upper half
    // fills the same band. The fill origin doubles as the record of the present mood, so nothing
    // is written until it changes.
    auto smile = [m](bool happy) {
        if (UIImage* image = m.get(); image && image->fillOrigin() != (happy ? 0 : 1)) {
            image->SetFillOrigin(happy ? 0 : 1);
            image->rectTransform()->SetAnchoredPosition({0, happy ? -22.0f : -46.0f});
        }
    };
    // The face bobs between y 24 and 36. The sine makes one whole turn as t goes from 0 to 1 and
    // is 0 at both ends, so the loop joins without a jump.
    animator->AddState({"Idle", 2.0f, true, [f, smile](float t) {
                            if (Entity* e = f.get())
                                e->transformAs<RectTransform>()->SetAnchoredPosition({0, 30 + 6 * std::sin(6.2831853f * t)});
                            smile(true);
                        }});
    // Starts from the resting height of 30 and ends at t = 1 with the face at 18, tilted by 8
    // degrees, and the eyes at 0.55 of their height. The smile turns at t = 0.3, once the face has
    // begun to sink.
    animator->AddState({"Sad", 0.6f, false, [f, smile, l, r](float t) {
                            if (Entity* e = f.get()) {
                                e->transformAs<RectTransform>()->SetAnchoredPosition({0, 30 - 12 * t});
                                e->transform().SetLocalEulerAngles({0, 0, -8 * t});
                            }
                            for (const Handle<Entity>& eye : {l, r})
                                if (Entity* e = eye.get()) e->transform().SetLocalScale({1, 1 - 0.45f * t, 1});
                            smile(t < 0.3f);
                        }});
    // A single flag named "Sad" drives both ways: true leads to the Sad state, false back to Idle.
    // The names must match those given to AddState.
    animator->AddTransition({"", "Sad", "Sad", true});
    animator->AddTransition({"", "Idle", "Sad", false});
    face->AddBehaviour<ExitAnimation>();
    BookStore::ExitPopup* target = &exit;
    MakeButton(panel, "StayButton", "Stay", {0.5f, 0.5f}, {-130, -140}, {210, 70}, kGreen, 32, [target] { target->Hide(); });
    MakeButton(panel, "LeaveButton", "Leave", {0.5f, 0.5f}, {130, -140}, {210, 70}, kRed, 32, [target] { target->Quit(); });
}

// Two pages share one panel, the menu and the language list, and the section's languagesShown flag
// says which is up. Buttons change the flag or call the section; the updater at the end does the
// switching.
void ShellScreens::BuildForParents(Entity* canvas) {
    BookStore::ForParentsPopup& section = shell_.forParents();
    BookStore::LanguagesPoup& languages = shell_.languages();
    Entity* panel = BuildPopup(canvas, "for-parents", section, {760, 500}, "For parents", ShellArt::Hex(0xefe6ff));
    Entity* menu = Full("Menu", panel);
    Entity* list = Full("Languages", panel);
    BookStore::ForParentsPopup* target = &section;
    Button* language = MakeButton(menu, "LanguageButton", "Language", {0.5f, 0.5f}, {-170, 60}, {300, 80}, kBlue, 28,
                                  [target] { target->ShowLanguages(true); });
    MakeButton(menu, "ContactButton", "Write to us", {0.5f, 0.5f}, {170, 60}, {300, 80}, kGreen, 28,
               [target] { target->ContactUs(); });
    MakeButton(menu, "PrivacyButton", "Privacy policy", {0.5f, 0.5f}, {-170, -60}, {300, 80}, kOrange, 28,
               [target] { target->OpenPrivacyPolicy(); });
    MakeButton(menu, "TermsButton", "Terms of use", {0.5f, 0.5f}, {170, -60}, {300, 80}, kPink, 28,
               [target] { target->OpenTerms(); });
    // BuildPopup has already switched Root off, so the search has to include inactive entities;
    // that is what the `true` asks for.
    Text* languageLabel = language->entity()->GetBehaviourInChildren<Text>(true);

    // The UI languages the book's texts exist in, each named in its own language.
    static const std::map<std::string, std::string> ownNames = {
        {"en", "English"}, {"ru", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"}, {"de", "Deutsch"},
        {"it", "Italiano"}, {"es", "Espa\u00f1ol"}};
    // Index i must mean the same language in `names`, `labels` and languages.buttons. That holds
    // because entries are added to the first two in step with the third, and because
    // languages.buttons is expected to be empty when this starts.
    std::vector<std::string> names;  // the UI language names, in the entries' order
    for (const auto& [code, name] : LanguageUtils::languagesDictionary()) {
        if (LanguageUtils::CheckForMissingLanguage(code)) continue;
        auto own = ownNames.find(code);
        BookStore::LanguagesPoup::Button entry;
        entry.language = code;
        entry.text = own != ownNames.end() ? own->second : name;
        languages.buttons.push_back(entry);
        names.push_back(name);
    }
    std::vector<Handle<Text>> labels;
    for (size_t i = 0; i < names.size(); ++i) {
        // Three to a row in two rows: entry 4 lands at (0, -30). The grid has room for six, as
        // entry 6 would get the same place as entry 3.
        const Vector2 at{-240.0f + 240.0f * static_cast<float>(i % 3), i < 3 ? 70.0f : -30.0f};
        const std::string name = names[i];
        const std::string code = languages.buttons[i].language;
        // The button is named by the language code, but a tap passes on the dictionary's language
        // name, not the code or the label shown. The choice then returns to the menu page.
        Button* b = MakeButton(list, "Lang_" + code, languages.buttons[i].text, {0.5f, 0.5f}, at, {220, 76}, kBlue, 28,
                               [target, name] {
                                   target->ChooseLanguage(name);
                                   target->ShowLanguages(false);
                               });
        labels.emplace_back(b->entity()->GetBehaviourInChildren<Text>(true));
    }
    MakeButton(list, "LanguagesBack", "\u2190", {0.5f, 0.5f}, {0, -150}, {120, 64}, kPurple, 34,
               [target] { target->ShowLanguages(false); });
    Handle<Entity> m(menu), l(list);
    Handle<Text> label(languageLabel);
    SingleBookShell* shell = &shell_;
    Follow([shell, target, &languages, names, labels, m, l, label] {
        if (!target->active()) return;
        // Equality is the wrong state for the menu, since it should be active exactly when the
        // list is not; the next line tests the list the other way round. Either page is touched
        // only when it has to change.
        if (Entity* e = m.get(); e && e->activeSelf() == target->languagesShown) e->SetActive(!target->languagesShown);
        if (Entity* e = l.get(); e && e->activeSelf() != target->languagesShown) e->SetActive(target->languagesShown);
        // The entry marked is the language the book will be in when the section closes.
        const std::string chosen = target->isLanguageChanged ? target->newLanguage : shell->user().Language();
        // Has to come before the loop and before Current(), which read the marks and label colours
        // it leaves on the entries.
        languages.MarkCurrent(LanguageUtils::ConvertLanguageToCode(chosen), chosen);
        for (size_t i = 0; i < labels.size(); ++i)
            if (Text* t = labels[i].get()) {
                const BookStore::LanguagesPoup::Button& entry = languages.buttons[i];
                const Color32& c = entry.labelColor;
                t->SetColor(Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f));
                // The entry in use shows its active face: the green of a ticked choice.
                if (auto* face = t->entity()->transform().parent()->entity()->GetBehaviour<UIImage>())
                    face->SetColor(entry.current ? kGreen : kBlue);
            }
        // When no entry is current, for instance because the chosen language was left out of the
        // list, the menu button falls back to the plain language name.
        const BookStore::LanguagesPoup::Button* current = languages.Current();
        SetTextIfChanged(label.get(), "Language: " + (current ? current->text : chosen));
    });
    list->SetActive(false);
}

void ShellScreens::BuildAlert(Entity* canvas) {
    BookStore::AlertPopup& alert = shell_.alert();
    Entity* panel = BuildPopup(canvas, "alert", alert, {620, 380}, "", kCream);
    // Taken before the message and the button exist, and the heading is created ahead of the close
    // button's label, so the first text found is the heading. It was built empty and is filled by
    // the updater.
    Text* title = panel->GetBehaviourInChildren<Text>(true);
    Text* message = Caption(panel, "", 28, {0, 10}, {540, 140}, kInk);
    BookStore::AlertPopup* target = &alert;
    Button* button = MakeButton(panel, "AlertButton", "OK", {0.5f, 0.5f}, {0, -120}, {220, 70}, kGreen, 30,
                                [target] { target->OnButton(); });
    Text* caption = button->entity()->GetBehaviourInChildren<Text>(true);
    Handle<Text> t(title), m(message), c(caption);
    // One popup serves different alerts, so title, message and button are copied from it while it
    // is active. An empty button text falls back to "OK", so the button always has a label.
    Follow([target, t, m, c] {
        if (!target->active()) return;
        SetTextIfChanged(t.get(), target->titleText);
        SetTextIfChanged(m.get(), target->messageText);
        SetTextIfChanged(c.get(), target->buttonText.empty() ? std::string("OK") : target->buttonText);
    });
}

// The wording is fixed, so this popup needs no updater; its button just hides it, as the close
// button does.
void ShellScreens::BuildConnectionError(Entity* canvas) {
    BookStore::ConnectionErrorPopup& popup = shell_.connectionError();
    Entity* panel = BuildPopup(canvas, "connection-error", popup, {620, 380}, "No connection", kCream);
    Caption(panel, "The book reads on without the internet.\nThe store needs it: try again later.", 28, {0, 10},
            {560, 140}, kInk);
    BookStore::ConnectionErrorPopup* target = &popup;
    MakeButton(panel, "ConnectionOk", "OK", {0.5f, 0.5f}, {0, -120}, {220, 70}, kGreen, 30, [target] { target->Hide(); });
}

}  // namespace app
