/*
 * Exercises the text box component end to end: records go into an in-memory book, the page is
 * opened and shown, and the built box is read back through its mesh, materials and counters. The
 * fixture's Page helper does the opening and Box finds the component by node id, so a test body is
 * mostly a record and its expected numbers. Page opens a new book, which is why loops over cases
 * renew the fixture first. A separate group drives the font tracker directly with fake texts,
 * without a player. The last fixture adds an event system so that injected touches reach the
 * overlay.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/text/Font.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerInputModule.h"
#include "player/components/FontUpdateTracker.h"
#include "player/components/ITextTrack.h"
#include "player/components/UITextComponent.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using ViziVuzuza::Components::FontUpdateTracker;
using ViziVuzuza::Components::ITextTrack;
using ViziVuzuza::Components::UITextComponent;

// Mesh positions are in world units while records give sizes in book pixels; multiplying by this
// turns a pixel count into the expected vertex coordinate.
constexpr float s = UITextComponent::kBookPixel;

// Long enough to overflow a 300 x 120 box at font size 30, which the scrolling test relies on;
// shortening it would leave nothing to scroll.
const char* kLongText =
    "Once upon a time a small fox walked through the garden. She looked at every flower and every "
    "stone, and she counted the apples on the old tree until the sun went down behind the hill.";

// Wraps the record under the node's "ui_text" key; an empty position argument means the centre of
// the page.
Value TextBox(int id, Value record, DataVector3 position = {0, 0, 0}) {
    return NodeRec(id, T({{"ui_text", record}}), position);
}

class UITextComponentTest : public ComponentFixture {
protected:
    // A page with a camera and the given nodes, shown.
    Scene* Page(std::initializer_list<Value> nodes, const char* type = "scene2d", int id = 100) {
        // The camera takes id + 90, so 190 for the default page; text nodes must keep clear of
        // that id.
        Value list = L({CameraNode(id + 90)});
        for (const Value& n : nodes) list.AsList()->Add(n);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value. A failed open is reported here and the helper carries on.
        EXPECT_TRUE(Open(Book({SceneRec(id, type, {{"nodes", list}})})));
        Scene* scene = player->project->references.GetScene(id);
        Show(scene);
        Frame();
        return scene;
    }
    // Gives null when the node's mesh component is of another type, so a wrong id shows up as a
    // null pointer.
    UITextComponent* Box(int id) { return dynamic_cast<UITextComponent*>(Mesh(id)); }
};

// The record's size is clamped first and 8 is added after that, for the normal layout alone: 60
// with a maximum of 50 gives 58 normal and 50 expanded. A button press moves the size by 2 and
// then applies the limits to the result. Hence 38 goes to 40 and stays there, while 58 drops to 50
// on "+" as well as on "-".
TEST_F(UITextComponentTest, FontSizesFollowTheRecordLimitsAndTheSizeButtons) {
    struct Case {
        const char* what;
        Value record;
        // May lie above the record's maximum, since the 8 is added after the clamp.
        int normal;      // the normal layout's size (8 added)
        // Falls back to the clamped "font_size" when the record has no "expand_font_size".
        int expanded;    // the expanded layout's size
        std::vector<int> afterPlus;  // customFontSize after each "+" press in the normal layout
        std::vector<int> afterMinus;
    };
    const Case cases[] = {
        {"30 within 20..40", T({{"font_size", 30}, {"font_size_min", 20}, {"font_size_max", 40}}), 38, 30, {40, 40},
         {36, 34}},
        {"above the maximum", T({{"font_size", 60}, {"font_size_max", 50}}), 58, 50, {50, 50}, {50}},
        {"default limits", T({{"font_size", 20}}), 28, 20, {30, 32}, {26}},
        {"own expanded size", T({{"font_size", 20}, {"expand_font_size", 44}}), 28, 44, {30}, {26}},
        {"expanded size clamped to its own max",
         T({{"font_size", 20}, {"expand_font_size", 44}, {"expand_font_size_max", 30}}), 28, 30, {30}, {26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse scene id 100 and node id 1, so each one starts from a renewed fixture.
        Fresh();
        Page({TextBox(1, c.record)});
        UITextComponent* box = Box(1);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->normal.fontSize, c.normal);
        EXPECT_EQ(box->expanded.fontSize, c.expanded);
        EXPECT_EQ(box->customFontSize, c.normal) << "the first build takes the layout's own size";
        // Glyphs are generated at 2.05 times the layout size, rounded to a whole number: 38 gives
        // 77.9 and so 78, 28 gives 57.4 and so 57.
        EXPECT_EQ(box->generatorFontSize(), static_cast<int>(std::nearbyint(c.normal * 2.05f)));
        for (int want : c.afterPlus) {
            box->IncreaseTextSize();
            EXPECT_EQ(box->customFontSize, want);
        }
        // Brings the box back to the layout's own size after the "+" presses. Without the rebuild
        // the "-" list would start from 40 instead of 38 in the first case, and 36 would not be
        // the first result.
        box->Reset();
        box->CreateMesh(nullptr);
        for (int want : c.afterMinus) {
            box->DecreaseTextSize();
            EXPECT_EQ(box->customFontSize, want);
        }
    }
}

// Content is either a plain string or a table of languages. A locale without an entry falls back
// to "default", and a value that is neither string nor table gives an empty text instead of a
// failure.
TEST_F(UITextComponentTest, TheTextIsTheReadersLanguageElseTheDefault) {
    struct Case {
        const char* locale;
        Value content;
        const char* text;
    };
    const Case cases[] = {
        {"en", Value("plain"), "plain"},
        {"fr", T({{"default", "Hello"}, {"de", "Hallo"}}), "Hello"},
        {"de", T({{"default", "Hello"}, {"de", "Hallo"}}), "Hallo"},
        // Both start with the locale's two letters; the last one in the table wins.
        {"en", T({{"default", "x"}, {"en", "colour"}, {"en-US", "color"}}), "color"},
        {"en", Value(5), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        Fresh();
        // Set after the fixture is renewed and before the page opens, so the box is built under
        // this locale.
        player->locale = c.locale;
        Page({TextBox(1, T({{"content", c.content}, {"size", V2(200, 100)}}))});
        EXPECT_EQ(Box(1)->text, c.text);
    }
}

// The glyph quads come first in the vertex list and the nine background cells last, but the
// background is submesh 0 and the glyphs submesh 1. Code that indexes vertices must therefore
// count the background from the end: with two glyphs it starts at 8 of 44 vertices.
TEST_F(UITextComponentTest, TheBackgroundIsANineSliceOfTheBoxSizeBehindTheGlyphs) {
    Page({TextBox(1, T({{"content", "Hi"},
                        {"font_size", 20},
                        {"size", V2(300, 100)},
                        {"has_background", true},
                        {"background_color", Value(DataColor32(10, 20, 30, 255))},
                        {"opacity", 0.5f}})),
          TextBox(2, T({{"content", "Hi"}, {"font_size", 20}, {"size", V2(40, 40)}}))});
    engine::Mesh* mesh = Box(1)->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->subMeshCount(), 2);
    const auto& v = mesh->vertices();
    ASSERT_EQ(v.size(), 2 * 4 + 36u) << "two glyph quads, then the background";
    // Nine cells of two triangles give 54 indices; the two glyphs below give 12.
    EXPECT_EQ(mesh->GetTriangles(0).size(), 9 * 6u);
    EXPECT_EQ(mesh->GetTriangles(1).size(), 2 * 6u);
    // First vertex of the bottom-left cell. Within a cell the order starts at the bottom left,
    // offset 2 is the top right and offset 3 the top left.
    const size_t b = v.size() - 36;
    // The bottom-left cell: (x0, y0) to (x1, y1).
    EXPECT_NEAR(v[b].x, -(300 + 71) * s / 2, 1e-4);
    // The background is 71 pixels larger than the box in both directions: 300 x 100 becomes 371 x
    // 171, so the left edge is at -185.5 pixels and the bottom at -85.5.
    EXPECT_NEAR(v[b].y, -(100 + 71) * s / 2, 1e-4);
    // A corner cell is 68.5 pixels wide, which puts x1 at -185.5 + 68.5 = -117 pixels and y1 at
    // -85.5 + 68.5 = -17.
    EXPECT_NEAR(v[b + 2].x, -(300 + 71) * s / 2 + 68.5f * s, 1e-4);
    EXPECT_NEAR(v[b + 2].y, -(100 + 71) * s / 2 + 68.5f * s, 1e-4);
    // The top-right cell ends at (x3, y3) with texture corner (1, 1).
    EXPECT_NEAR(v.back().x, (300 + 71) * s / 2 - 68.5f * s, 1e-4) << "last vertex is the top-left of its cell";
    EXPECT_NEAR(v[v.size() - 2].x, (300 + 71) * s / 2, 1e-4);
    EXPECT_NEAR(v[v.size() - 2].y, (100 + 71) * s / 2, 1e-4);
    EXPECT_EQ(mesh->uv(0)[v.size() - 2], engine::Vector2(1, 1));
    // The vertex keeps alpha 255 although the node is half transparent, since opacity is not
    // written into vertex colours.
    EXPECT_EQ(mesh->colors32()[b], engine::Color32(10, 20, 30, 255)) << "the background's own colour";
    // Opacity 0.5 (alpha 127) is the materials' alpha, for the glyphs and the background alike.
    EXPECT_NEAR(Box(1)->backgroundMaterial()->color().a, 127 / 255.0f, 1e-4);
    // The tolerance is tight enough to tell 127 / 255 = 0.498 from a plain 0.5.
    EXPECT_NEAR(Box(1)->textMaterial()->color().a, 127 / 255.0f, 1e-4);

    // Without "has_background" the cells stay in the mesh but draw nothing; a box narrower than two
    // corner cells crosses its middle columns.
    engine::Mesh* plain = Box(2)->GetMesh();
    EXPECT_EQ(plain->vertexCount(), 2 * 4 + 36);
    EXPECT_TRUE(plain->GetTriangles(0).empty());
    const auto& p = plain->vertices();
    const size_t pb = p.size() - 36;
    // A 40 pixel box has a background of 111, with edges at -55.5 and 55.5. Then x1 = 13 and x2 =
    // -13, so the middle column is turned inside out.
    EXPECT_GT(p[pb + 2].x, p[pb + 4 + 2].x) << "x1 lies right of x2";
}

// Opacity lives in the two materials, so a fade costs neither a text generation nor a vertex
// update. The generation counter and a copy of the mesh from before the fade prove both.
TEST_F(UITextComponentTest, AFadeRecoloursTheBoxWithoutLayingItOutAgain) {
    Page({TextBox(1, T({{"content", kLongText}, {"font_size", 20}, {"size", V2(400, 200)}, {"has_background", true}}))});
    UITextComponent* box = Box(1);
    const int generations = box->generationCount();
    // Taken by value, as a pointer would compare the live mesh with itself.
    const engine::Mesh before = *box->GetMesh();
    // Ends at 0.5 rather than full opacity, so that colours written into the vertices would still
    // differ at the comparison below.
    for (float o : {0.75f, 0.5f, 0.25f, 1.0f, 0.5f}) {
        box->node->SetOpacity(o);
        const float alpha = MeshComponent::OpacityToAlpha(o) / 255.0f;
        EXPECT_NEAR(box->textMaterial()->color().a, alpha, 1e-4);
        EXPECT_NEAR(box->backgroundMaterial()->color().a, alpha, 1e-4);
    }
    EXPECT_EQ(box->GetMesh()->colors32(), before.colors32()) << "no vertex rewritten";
    // A layout put off until the next frame would show up only after this step.
    Frame();
    EXPECT_EQ(box->generationCount(), generations);
    EXPECT_EQ(box->GetMesh()->vertices(), before.vertices());
}

// maxValue is how far the text overflows, in mesh units, and progress is the share of it scrolled;
// a text that fits has maxValue 0. Beyond progress 1 the excess counts for less: progress 2 moves
// the text by 1 + 1/3 overflows, not 2.
TEST_F(UITextComponentTest, LongTextScrollsWithARubberBandShortTextDoesNot) {
    Page({TextBox(1, T({{"content", kLongText}, {"font_size", 30}, {"size", V2(300, 120)}})),
          TextBox(2, T({{"content", "Short"}, {"font_size", 30}, {"size", V2(300, 120)}}))});
    UITextComponent* box = Box(1);
    EXPECT_GT(box->maxValue, 1.0f);
    EXPECT_EQ(Box(2)->maxValue, 0.0f);
    // The first vertex belongs to a glyph and the last one to the background, so these two tell
    // scrolling text from its fixed frame.
    const float y0 = box->GetMesh()->vertices()[0].y;
    const float bg0 = box->GetMesh()->vertices().back().y;
    box->SetProgress(1.0f, false);
    EXPECT_NEAR(box->GetMesh()->vertices()[0].y, y0 + box->maxValue, 1e-4);
    EXPECT_EQ(box->GetMesh()->vertices().back().y, bg0) << "the background stays";
    box->SetProgress(2.0f, false);
    EXPECT_NEAR(box->GetMesh()->vertices()[0].y, y0 + box->maxValue * (1 + 1.0f / 3), 1e-4)
        << "past the end by the whole overflow shows a third of it";
    // Nothing touches the screen here, so the frames alone must bring progress from 2 back to 1;
    // the tolerance allows for a spring that is still settling.
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_NEAR(box->progress, 1.0f, 0.01f) << "springs back after release";
}

// The record has no "expand_speed", so the switch finishes inside SetIsExpanded and the listeners
// run before that call returns. The direction is reported first and the completion second.
TEST_F(UITextComponentTest, ExpandingAtSpeedZeroSwitchesAndReportsWithinTheCall) {
    Page({TextBox(1, T({{"content", "Hello"},
                        {"font_size", 20},
                        {"size", V2(200, 100)},
                        {"expand_size", V2(600, 400)},
                        {"expand_position", V2(-300, -200)}}))});
    UITextComponent* box = Box(1);
    Trace events;
    box->onExpand.Add([&] { events.Add("expand"); });
    box->onCollapse.Add([&] { events.Add("collapse"); });
    box->onCompleteAnimation.Add([&] { events.Add("complete"); });
    box->SetIsExpanded(true);
    EXPECT_EQ(events.Take(), "expand, complete");
    EXPECT_TRUE(box->IsExpanded());
    // 20 and not 28, because the expanded layout does not get the 8 added to the normal one.
    EXPECT_EQ(box->customFontSize, 20) << "the expanded layout's own size";
    box->SetIsExpanded(true);
    EXPECT_EQ(events.Take(), "") << "already expanded";
    box->Reset();
    EXPECT_EQ(events.Take(), "collapse, complete") << "a scene entry collapses";
    EXPECT_FALSE(box->IsExpanded());
}

// While a switch runs isActive is false and a further request is dropped, not queued; a caller who
// still wants it must ask again after completion.
TEST_F(UITextComponentTest, ASwitchInProgressRefusesAnotherAndFadesTheNode) {
    Page({TextBox(1, T({{"content", "Hello"}, {"font_size", 20}, {"size", V2(200, 100)}, {"expand_speed", 1.0f}}))});
    UITextComponent* box = Box(1);
    box->SetIsExpanded(true);
    // Inactive as soon as the call returns, before any frame has passed.
    EXPECT_FALSE(box->isActive);
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_LT(box->node->Opacity(), 1.0f);
    box->SetIsExpanded(false);
    // Long enough for the expansion to end; a collapse that had been queued would have begun by
    // then and left the box collapsed or inactive.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(box->IsExpanded()) << "the collapse asked for mid-switch was ignored";
    EXPECT_TRUE(box->isActive);
    EXPECT_FLOAT_EQ(box->node->Opacity(), 1.0f);
}

// A tracked text that may untrack itself or a neighbour when told.
class FakeText : public ITextTrack {
public:
    // Null stands for a text without a font, which the tracker does not list.
    engine::Font* font = nullptr;
    int told = 0;
    // Runs inside the tracker's notification, so whatever it untracks changes the list while it is
    // being worked through.
    std::function<void()> onTold;
    engine::Font* GetFont() const override { return font; }
    void FontTextureChanged() override {
        // Counted before the hook, so the call is recorded whatever the hook does.
        ++told;
        if (onTold) onTold();
    }
};

// The texts are told in the order a, b, c. The first removes itself and the second removes the
// third before its turn, so b must still be told and c must not.
TEST(FontUpdateTrackerTest, TextsThatUntrackWhileBeingToldDoNotDisturbTheOthers) {
    std::shared_ptr<engine::Font> font = engine::Font::Default();
    ASSERT_TRUE(font);
    FakeText a, b, c;
    a.font = b.font = c.font = font.get();
    FontUpdateTracker::TrackText(&a);
    FontUpdateTracker::TrackText(&b);
    FontUpdateTracker::TrackText(&b);
    FontUpdateTracker::TrackText(&c);
    EXPECT_EQ(FontUpdateTracker::TrackedCount(font.get()), 3u) << "a text is listed once";
    a.onTold = [&] { FontUpdateTracker::UntrackText(&a); };
    // Removes a text that is still waiting, the case in which a plain copy of the list would call
    // a text that has already left.
    b.onTold = [&] { FontUpdateTracker::UntrackText(&c); };
    FontUpdateTracker::RebuildForFont(font.get());
    EXPECT_EQ(a.told, 1);
    EXPECT_EQ(b.told, 1);
    EXPECT_EQ(c.told, 0) << "untracked before its turn";
    EXPECT_EQ(FontUpdateTracker::TrackedCount(font.get()), 1u);
    // The tracker is reached through static calls and the fakes live on this stack, so the last
    // one still listed has to leave before the test returns.
    FontUpdateTracker::UntrackText(&b);
    EXPECT_EQ(FontUpdateTracker::TrackedCount(font.get()), 0u);
    FakeText none;
    FontUpdateTracker::TrackText(&none);
    EXPECT_EQ(FontUpdateTracker::TrackedCount(nullptr), 0u) << "a text without a font is not tracked";
}

// Needs the DejaVu Serif file at this path on the machine that runs the test.
TEST_F(UITextComponentTest, ATextBoxFollowsTheShellsFont) {
    std::shared_ptr<engine::Font> shell = engine::Font::CreateFromFile(
        "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Shell Serif");
    ASSERT_TRUE(shell);
    // Has to be in place before the page opens, as the box picks up its font while it is built.
    player->bookContext.textFont = [shell] { return shell; };
    Page({TextBox(1, T({{"content", "Hello"}, {"font_size", 20}, {"size", V2(200, 100)}}))});
    EXPECT_EQ(Box(1)->font, shell);
    // The font was created for this test, so the single entry is the box itself.
    EXPECT_EQ(FontUpdateTracker::TrackedCount(shell.get()), 1u);
    EXPECT_EQ(Box(1)->textMaterial()->mainTexture(), shell->texture());
}

class OverlayPressTest : public UITextComponentTest {
protected:
    void SetUp() override {
        UITextComponentTest::SetUp();
        engine::Entity* events = engine::Entity::Create("EventSystem");
        events->AddBehaviour<engine::EventSystem>();
        events->AddBehaviour<engine::PointerInputModule>();
    }
};

// Two presses on the overlay with opposite effects: one that meets a mesh collapses the page's
// text and leaves the panels, one that meets nothing closes the panels and leaves the text.
TEST_F(OverlayPressTest, APressOnAnOverlayButtonCollapsesTextsAndOneOnEmptyOverlayClosesPanels) {
    Value hudNodes = L({CameraNode(290), NodeRec(201, T({{"mesh", QuadMesh(2, 2, "pic")}}), {10, 0, 0})});
    Value pageNodes = L({CameraNode(190), TextBox(1, T({{"content", "Hello"}, {"font_size", 20}, {"size", V2(200, 100)}}))});
    ASSERT_TRUE(Open(Book({SceneRec(100, "scene2d", {{"nodes", pageNodes}}), SceneRec(200, "hud", {{"nodes", hudNodes}})})));
    Scene* hud = player->project->references.GetScene(200);
    Show(player->project->references.GetScene(100));
    Show(hud);
    // The handler is empty because the test watches what the press does elsewhere, not the click.
    Mesh(201)->AddEvent(engine::EventTriggerType::PointerClick, this, [](engine::PointerEventData&) {});
    Frame();
    int hidden = 0;
    hud->hudPanelsHidden.Add([&] { ++hidden; });
    // Down and up get a frame of their own, so the input module sees both phases.
    auto press = [&](engine::Vector2 at) {
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, at);
        Frame();
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, at);
        Frame();
    };
    // Pixels per world unit, about 24.8; the button at x = 10 is thus pressed near pixel 888.
    const float unit = 720.0f / 29.0f;
    Box(1)->SetIsExpanded(true);
    ASSERT_TRUE(Box(1)->IsExpanded());
    press({640 + 10 * unit, 360});
    EXPECT_FALSE(Box(1)->IsExpanded()) << "the overlay button's press collapsed the text";
    EXPECT_EQ(hidden, 0);
    // Expanded again so that the second press has something it could wrongly collapse.
    Box(1)->SetIsExpanded(true);
    press({640 - 10 * unit, 360 + 10 * unit});
    EXPECT_EQ(hidden, 1) << "empty overlay space closes the panels";
    EXPECT_TRUE(Box(1)->IsExpanded());
}

}  // namespace
