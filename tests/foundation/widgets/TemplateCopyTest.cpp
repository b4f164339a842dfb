/*
 * Builds one large UI template, copies it with CreateInstance and checks that the copy stands on
 * its own. SetUp wires up controls whose references point at other entities of the same template,
 * then steps frames so that a running template is copied. Each test looks parts up by a path of
 * names, using the same path in the copy as in the template. Two things are checked throughout:
 * settings carry over, and references inside the template are redirected to the matching parts of
 * the copy. The carousel tests also scroll, to show that copy and template do not drive each
 * other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/media/ImageLoader.h"
#include "foundation/media/ShareImage.h"
#include "foundation/misc/ComponentExtensions.h"
#include "foundation/widgets/AnimatedGridLayoutGroup.h"
#include "foundation/widgets/AnimatedHorizontalLayoutGroup.h"
#include "foundation/widgets/AnimatedRawImage.h"
#include "foundation/widgets/BuildDate.h"
#include "foundation/widgets/CustomScrollRect.h"
#include "foundation/widgets/NonDrawingGraphic.h"
#include "foundation/widgets/ScrollRectDots.h"
#include "tests/foundation/widgets/WidgetTestSupport.h"

using namespace engine;

namespace {

// A template shaped like the store's carousel and the jigsaw strip: a scroll view with its
// content, scrollbar and page dots, controls whose parts are children, and one entity for each
// other kind a template can carry. It is copied under a host with CreateInstance.
class TemplateCopyTest : public widgettest::WidgetTest {
protected:
    // Creates the targets of each reference before the control that refers to them. The values set
    // here are the ones the tests read back from the copy, so a change here needs the same change
    // in the checks.
    void SetUp() override {
        WidgetTest::SetUp();
        root = MakeRect("Template", canvas, {600, 400});
        Entity* view = MakeRect("View", root, {300, 100});
        // At 900 wide the content is three times its 300 wide view, which leaves room to scroll
        // and gives one page for each of the three items.
        Entity* content = MakeRect("Content", view, {900, 100}, {0, 0.5f}, {0, 0.5f});
        for (int i = 0; i < 3; ++i) MakeRect("Item" + std::to_string(i), content, {300, 100});
        Entity* bar = MakeRect("Bar", view, {300, 10});
        Entity* barHandle = MakeRect("Handle", bar, {30, 10});
        barHandle->AddBehaviour<UIImage>();
        auto* scrollbar = bar->AddBehaviour<Scrollbar>();
        // The handle is a child of the bar, and the bar a child of the view, so a copy has to
        // redirect references at more than one depth.
        scrollbar->SetHandleRect(RT(barHandle));
        auto* carousel = view->AddBehaviour<CustomScrollRect>();
        carousel->SetContent(RT(content));
        carousel->SetHorizontalScrollbar(scrollbar);
        carousel->SetVertical(false);
        carousel->centerOnChild = true;
        carousel->disableIfFits = true;
        carousel->hideScrollBars = true;
        carousel->elasticity = 0.3f;
        carousel->movementType = ScrollRect::MovementType::Clamped;
        auto* row = content->AddBehaviour<AnimatedHorizontalLayoutGroup>();
        row->time = 0.5f;
        row->animate = false;
        row->SetSpacing(12);

        Entity* dots = MakeRect("Dots", root, {200, 20});
        // The only child of Dots at this point. It is never assigned to dotPrefab here, yet the
        // carousel test expects the copy's dotPrefab to be the entity of this name.
        MakeRect("Dot", dots, {10, 10})->AddBehaviour<UIImage>();
        auto* pageDots = dots->AddBehaviour<ScrollRectDots>();
        // This reference crosses from the Dots branch to the View branch. It can only be
        // redirected by a copy that knows the whole template, not just the entity being copied.
        pageDots->scrollRect = carousel;
        pageDots->colorActive = Color(1, 0, 0, 1);
        pageDots->color = Color(0, 0, 1, 1);
        // Switched off and on again, as a scene does once it has set a template up: the dots appear.
        pageDots->SetEnabled(false);
        pageDots->SetEnabled(true);
        auto* grid = dots->AddBehaviour<AnimatedGridLayoutGroup>();
        grid->animate = true;
        grid->time = 0.4f;
        grid->SetCellSize({10, 10});
        grid->SetConstraint(GridLayoutGroup::Constraint::FixedRowCount);

        Entity* button = MakeRect("Button", root, {100, 40});
        Entity* face = MakeRect("Face", button, {100, 40});
        face->AddBehaviour<UIImage>();
        // The target graphic is on a child and not on the button itself, so a copy that merely
        // looked on its own entity would not find it.
        button->AddBehaviour<Button>()->SetTargetGraphic(face->GetBehaviour<UIImage>());

        Entity* toggles = MakeRect("Toggles", root, {100, 40});
        toggles->AddBehaviour<ToggleGroup>()->allowSwitchOff = true;
        Entity* toggle = MakeRect("Toggle", toggles, {40, 40});
        Entity* check = MakeRect("Check", toggle, {40, 40});
        check->AddBehaviour<UIImage>();
        auto* t = toggle->AddBehaviour<Toggle>();
        t->SetGraphic(check->GetBehaviour<UIImage>());
        // The toggle joins its group before it is switched on, so the group already knows it when
        // its state changes.
        t->SetGroup(toggles->GetBehaviour<ToggleGroup>());
        t->SetIsOn(true);

        Entity* slider = MakeRect("Slider", root, {200, 20});
        Entity* fill = MakeRect("Fill", slider, {200, 20});
        Entity* knob = MakeRect("Knob", slider, {20, 20});
        auto* s = slider->AddBehaviour<Slider>();
        s->SetFillRect(RT(fill));
        s->SetHandleRect(RT(knob));
        s->SetValue(0.75f);

        Entity* field = MakeRect("Field", root, {200, 40});
        Entity* label = MakeRect("Label", field, {200, 40});
        label->AddBehaviour<Text>();
        Entity* hint = MakeRect("Hint", field, {200, 40});
        hint->AddBehaviour<Text>()->SetText("name");
        auto* input = field->AddBehaviour<InputField>();
        input->SetTextComponent(label->GetBehaviour<Text>());
        input->SetPlaceholder(hint->GetBehaviour<Text>());
        input->characterLimit = 8;

        Entity* nested = MakeRect("Nested", root, {100, 100});
        // Created after Nested, whose canvas refers to its camera. The reference therefore leads
        // to a sibling that was made later, and a copy has to resolve it even if it reaches Nested
        // first.
        Entity* eye = Entity::Create("Eye", root);
        auto* camera = eye->AddBehaviour<Camera>();
        camera->fieldOfView = 35;
        auto* nestedCanvas = nested->AddBehaviour<Canvas>();
        nestedCanvas->SetWorldCamera(camera);
        nestedCanvas->SetOverrideSorting(true);
        nestedCanvas->SetSortingOrder(7);

        // A plain scroll view whose content and viewport are its children.
        Entity* plain = MakeRect("Plain", root, {100, 100});
        Entity* port = MakeRect("Port", plain, {100, 100});
        MakeRect("Sheet", port, {100, 300});
        auto* plainScroll = plain->AddBehaviour<ScrollRect>();
        plainScroll->SetViewport(RT(port));
        // The content is a child of the viewport and a grandchild of the scroll view, while the
        // viewport is a direct child.
        plainScroll->SetContent(RT(port->FindChild("Sheet")));
        plainScroll->decelerationRate = 0.5f;
        plainScroll->inertia = false;

        // The host lies beside the template under the canvas, not inside it. A copy placed under
        // it is thus never a descendant of the template, which the ancestry check in ExpectOwnPart
        // relies on.
        host = MakeRect("Host", canvas, {600, 400});
        owner = host->AddBehaviour<LayoutElement>();
        // Lets the template run for two frames, so that the tests copy one that has already laid
        // itself out and made its page dots.
        Step(2);
    }

    // The same entity of the copy as `path` names in the template.
    static Entity* At(Entity* top, const std::vector<std::string>& path) {
        // An empty path gives the top entity itself. Once a name is not found the result stays
        // null and the remaining names are skipped.
        Entity* e = top;
        for (const std::string& name : path) e = e ? e->FindChild(name) : nullptr;
        return e;
    }
    // Gives null both when the path leads nowhere and when the entity lacks the behaviour, so a
    // test can report either as a missing part. A behaviour derived from T is found too, as the
    // grid check below depends on.
    template <class T>
    T* Part(Entity* top, const std::vector<std::string>& path) {
        Entity* e = At(top, path);
        return e ? e->GetBehaviour<T>() : nullptr;
    }

    // SetUp fills these in for each test: the template, the entity that copies go under, and the
    // behaviour on that entity which is handed to CreateInstance.
    Entity* root = nullptr;
    Entity* host = nullptr;
    LayoutElement* owner = nullptr;
};

// A reference of the copy points at the copy's own part of that name.
void ExpectOwnPart(const Behaviour* reference, const Transform* part, Entity* copy, const std::string& name) {
    // Callers pass either a behaviour or a transform and null for the other; a given transform
    // wins. When both are null the part counts as missing. The ASSERT then leaves only this
    // helper, and the calling test goes on.
    const Transform* t = part ? part : (reference ? &reference->transform() : nullptr);
    ASSERT_NE(t, nullptr) << name << " is missing from the copy";
    EXPECT_EQ(t->entity()->name, name);
    // The name alone proves little, since the template's part has the same one. A reference still
    // leading to the template's Content would pass the name check and fail here, because that
    // entity is not below the copy.
    EXPECT_TRUE(t->IsChildOf(&copy->transform())) << name << " still belongs to the template";
}

TEST_F(TemplateCopyTest, ACarouselCopiedFromATemplateScrollsItsOwnContentWithTheTemplatesSettings) {
    // The cast selects the form that takes an entity and returns the copied entity. The next test
    // passes a behaviour and gets the copied behaviour back.
    Entity* copy = ComponentExtensions::CreateInstance(owner, static_cast<const Entity*>(root));
    ASSERT_NE(copy, nullptr);
    // Gives the copy frames of its own to lay out its content, size its scrollbar and create its
    // dots before these are compared with the template's.
    Step(2);

    auto* view = Part<CustomScrollRect>(copy, {"View"});
    ASSERT_NE(view, nullptr) << "the copy has no scroll view";
    EXPECT_TRUE(view->centerOnChild);
    EXPECT_TRUE(view->disableIfFits);
    EXPECT_TRUE(view->hideScrollBars);
    EXPECT_FLOAT_EQ(view->elasticity, 0.3f);
    EXPECT_EQ(view->movementType, ScrollRect::MovementType::Clamped);
    ExpectOwnPart(nullptr, view->content(), copy, "Content");
    ExpectOwnPart(view->horizontalScrollbar(), nullptr, copy, "Bar");
    ExpectOwnPart(nullptr, view->horizontalScrollbar()->handleRect(), copy, "Handle");
    // Sized by the copy's own view and content, as the template's is.
    EXPECT_FLOAT_EQ(view->horizontalScrollbar()->size(), Part<Scrollbar>(root, {"View", "Bar"})->size());

    auto* dots = Part<ScrollRectDots>(copy, {"Dots"});
    ASSERT_NE(dots, nullptr) << "the copy has no page dots";
    // Compares pointers: the dots must follow the very scroll view found in the copy, not the
    // template's equal looking one.
    EXPECT_EQ(dots->scrollRect, view);
    // A missing dotPrefab is passed on as null, so it is reported as a missing part and not
    // dereferenced.
    ExpectOwnPart(nullptr, dots->dotPrefab ? &dots->dotPrefab->transform() : nullptr, copy, "Dot");
    EXPECT_EQ(dots->colorActive, Color(1, 0, 0, 1));
    EXPECT_EQ(dots->color, Color(0, 0, 1, 1));
    // One dot per item, as the template had: the template's own dots were not carried over.
    EXPECT_EQ(At(copy, {"Dots"})->childCount(), 1 + 3);
    EXPECT_EQ(At(root, {"Dots"})->childCount(), 1 + 3);

    // Centring in the copy lights the copy's dots and leaves the template's alone.
    view->ScrollTo(1);
    Step(3);
    EXPECT_EQ(dots->activeIndex, 1);
    EXPECT_EQ(Part<ScrollRectDots>(root, {"Dots"})->activeIndex, 0);
    // The template's content must still be at its starting position; it would have moved if the
    // copy's scroll view were driving the template's content.
    EXPECT_EQ(At(root, {"View", "Content"})->transformAs<RectTransform>()->anchoredPosition().x, 0);
}

// A scroll started from code disables the view until it ends. A copy made in that window has no
// such scroll of its own to end, so if it took over the disabled state nothing would enable it
// again.
TEST_F(TemplateCopyTest, ACarouselCopiedWhileItScrollsStillScrollsByHand) {
    auto* view = Part<CustomScrollRect>(root, {"View"});
    // Scrolls by position this time, two view widths of 300 along. One frame later the scroll is
    // still under way, which the ASSERT below confirms before the copy is made.
    view->ScrollTo(-600, 0, 1);
    Step();
    ASSERT_FALSE(view->enabled());  // paused for the programmatic scroll
    auto* copy = ComponentExtensions::CreateInstance(owner, static_cast<const CustomScrollRect*>(view));
    ASSERT_NE(copy, nullptr);
    // Checked before another frame runs: the copy must come out enabled at once, not after some
    // later update.
    EXPECT_TRUE(copy->enabled());
    // Long enough for the template's scroll to finish. The template has to be enabled again, and
    // the copy must not have been disabled in the meantime.
    StepSeconds(1.5f);
    EXPECT_TRUE(view->enabled());
    EXPECT_TRUE(copy->enabled());
}

// Adds the remaining kinds of behaviour to the template from SetUp, copies the whole once and runs
// one check per kind. A new kind needs both an entity here and an entry in the list below.
TEST_F(TemplateCopyTest, EveryKindATemplateCarriesIsCopiedWithItsSettingsAndOwnParts) {
    // The kinds that live beside the UI, each on its own entity of the template.
    Entity* others = Entity::Create("Others", root);
    auto* mesh = new Mesh();
    // The test owns the mesh, while the filters only point at it. It is freed when the test
    // returns, after both entities that use it have been destroyed at the end.
    std::unique_ptr<Mesh> meshOwner(mesh);
    others->AddBehaviour<MeshFilter>()->SetSharedMesh(mesh);
    others->AddBehaviour<MeshRenderer>()->SetSortingOrder(5);
    others->AddBehaviour<BoxCollider>()->SetSize({2, 3, 4});
    others->AddBehaviour<Rigidbody>()->SetKinematic(true);
    others->AddBehaviour<AudioSource>()->SetVolume(0.25f);
    Entity::Create("Caption", root)->AddBehaviour<TextMesh>()->SetText("page 3");
    others->AddBehaviour<ImageLoader>();
    others->AddBehaviour<BookStore::ShareImage>();
    Entity* hull = Entity::Create("Hull", root);
    hull->AddBehaviour<MeshCollider>()->SetConvex(true);
    Entity* panel = MakeRect("Panel", root, {100, 100});
    panel->AddBehaviour<CanvasGroup>()->SetAlpha(0.5f);
    panel->AddBehaviour<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    panel->AddBehaviour<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    panel->AddBehaviour<RectMask2D>();
    // The handler does nothing because it is never fired; the check looks only at the number of
    // triggers and the event they listen for.
    panel->AddBehaviour<EventTrigger>()->Add(EventTriggerType::BeginDrag, [](BaseEventData&) {});
    Entity* column = MakeRect("Column", root, {100, 100});
    column->AddBehaviour<VerticalLayoutGroup>()->SetSpacing(4);
    Entity* rowPlain = MakeRect("RowPlain", root, {100, 100});
    rowPlain->AddBehaviour<HorizontalLayoutGroup>()->SetSpacing(6);
    Entity* cells = MakeRect("Cells", root, {100, 100});
    cells->AddBehaviour<GridLayoutGroup>()->SetCellSize({20, 30});
    Entity* art = MakeRect("Art", root, {100, 100});
    art->AddBehaviour<AnimatedRawImage>()->shapes = {{"smile", 0.5f}};
    Entity* hit = MakeRect("Hit", root, {100, 100});
    // A graphic of this kind takes hits unless told otherwise, so switching that off makes a lost
    // setting visible in the copy.
    hit->AddBehaviour<NonDrawingGraphic>()->SetRaycastTarget(false);
    Entity* version = MakeRect("Version", root, {100, 100});
    version->AddBehaviour<BuildDate>()->SetSuffix(" beta");
    Entity* picture = MakeRect("Picture", root, {100, 100});
    picture->AddBehaviour<RawImage>()->SetUVRect(Rect(0, 0, 0.5f, 0.5f));
    Step();

    // No frame is stepped between the copy and the checks, so they see the settings as
    // CreateInstance left them.
    Entity* copy = ComponentExtensions::CreateInstance(owner, static_cast<const Entity*>(root));
    ASSERT_NE(copy, nullptr);

    // Each check is a function of its own, so a failed ASSERT ends that kind only and the others
    // still run.
    struct Kind {
        const char* name;
        std::function<void(Entity* copy)> check;
    };
    const std::vector<Kind> kinds = {
        {"ScrollRect", [&](Entity* c) {
             auto* s = Part<ScrollRect>(c, {"Plain"});
             ASSERT_NE(s, nullptr);
             EXPECT_FLOAT_EQ(s->decelerationRate, 0.5f);
             EXPECT_FALSE(s->inertia);
             ExpectOwnPart(nullptr, s->viewport(), c, "Port");
             ExpectOwnPart(nullptr, s->content(), c, "Sheet");
         }},
        {"AnimatedHorizontalLayoutGroup", [&](Entity* c) {
             auto* g = Part<AnimatedHorizontalLayoutGroup>(c, {"View", "Content"});
             ASSERT_NE(g, nullptr);
             EXPECT_FLOAT_EQ(g->time, 0.5f);
             EXPECT_FALSE(g->animate);
             EXPECT_FLOAT_EQ(g->spacing(), 12);
         }},
        {"AnimatedGridLayoutGroup", [&](Entity* c) {
             // Asks for the base type and then tests for the derived one. A copy made as a plain
             // GridLayoutGroup is thus found and reported as such, not merely as absent.
             auto* g = Part<GridLayoutGroup>(c, {"Dots"});
             ASSERT_NE(dynamic_cast<AnimatedGridLayoutGroup*>(g), nullptr) << "copied as a plain grid";
             EXPECT_TRUE(static_cast<AnimatedGridLayoutGroup*>(g)->animate);
             EXPECT_FLOAT_EQ(static_cast<AnimatedGridLayoutGroup*>(g)->time, 0.4f);
             EXPECT_EQ(g->cellSize(), Vector2(10, 10));
             EXPECT_EQ(g->constraint(), GridLayoutGroup::Constraint::FixedRowCount);
         }},
        {"Button", [&](Entity* c) {
             auto* b = Part<Button>(c, {"Button"});
             ASSERT_NE(b, nullptr);
             ExpectOwnPart(b->targetGraphic(), nullptr, c, "Face");
         }},
        {"Toggle and ToggleGroup", [&](Entity* c) {
             auto* t = Part<Toggle>(c, {"Toggles", "Toggle"});
             ASSERT_NE(t, nullptr);
             EXPECT_TRUE(t->isOn());
             ExpectOwnPart(t->graphic(), nullptr, c, "Check");
             ExpectOwnPart(t->group(), nullptr, c, "Toggles");
             EXPECT_TRUE(t->group()->allowSwitchOff);
             // The copied toggle must be registered with the copied group, and only there. Had it
             // joined the template's group instead, this list would be empty and the template's
             // would hold two.
             ASSERT_EQ(t->group()->toggles().size(), 1u);
             EXPECT_EQ(t->group()->toggles()[0], t);
             EXPECT_EQ(Part<ToggleGroup>(root, {"Toggles"})->toggles().size(), 1u);
         }},
        {"Slider", [&](Entity* c) {
             auto* s = Part<Slider>(c, {"Slider"});
             ASSERT_NE(s, nullptr);
             EXPECT_FLOAT_EQ(s->value(), 0.75f);
             ExpectOwnPart(nullptr, s->fillRect(), c, "Fill");
             ExpectOwnPart(nullptr, s->handleRect(), c, "Knob");
         }},
        {"InputField", [&](Entity* c) {
             auto* f = Part<InputField>(c, {"Field"});
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->characterLimit, 8);
             ExpectOwnPart(f->textComponent(), nullptr, c, "Label");
             ExpectOwnPart(f->placeholder(), nullptr, c, "Hint");
         }},
        {"Canvas and Camera", [&](Entity* c) {
             auto* nested = Part<Canvas>(c, {"Nested"});
             ASSERT_NE(nested, nullptr);
             EXPECT_EQ(nested->sortingOrder(), 7);
             // The camera is outside the Nested entity, so this covers a reference between two
             // branches of the template.
             ExpectOwnPart(nested->worldCamera(), nullptr, c, "Eye");
             EXPECT_FLOAT_EQ(nested->worldCamera()->fieldOfView, 35);
         }},
        {"Renderers, colliders, bodies, sound and 3D text", [&](Entity* c) {
             // Unlike the parts, the mesh is not an entity of the template, so the copy is
             // expected to share the same mesh and not to have a duplicate.
             EXPECT_EQ(Part<MeshFilter>(c, {"Others"})->sharedMesh(), mesh);
             EXPECT_EQ(Part<MeshRenderer>(c, {"Others"})->sortingOrder(), 5);
             EXPECT_EQ(Part<BoxCollider>(c, {"Others"})->size(), Vector3(2, 3, 4));
             EXPECT_TRUE(Part<Rigidbody>(c, {"Others"})->isKinematic());
             EXPECT_FLOAT_EQ(Part<AudioSource>(c, {"Others"})->volume(), 0.25f);
             EXPECT_EQ(Part<TextMesh>(c, {"Caption"})->text(), "page 3");
             EXPECT_NE(Part<ImageLoader>(c, {"Others"}), nullptr);
             EXPECT_NE(Part<BookStore::ShareImage>(c, {"Others"}), nullptr);
             EXPECT_TRUE(Part<MeshCollider>(c, {"Hull"})->convex());
         }},
        {"Panels and layout helpers", [&](Entity* c) {
             EXPECT_FLOAT_EQ(Part<CanvasGroup>(c, {"Panel"})->alpha(), 0.5f);
             EXPECT_FLOAT_EQ(Part<CanvasScaler>(c, {"Panel"})->matchWidthOrHeight, 0.5f);
             EXPECT_EQ(Part<ContentSizeFitter>(c, {"Panel"})->verticalFit(), ContentSizeFitter::FitMode::PreferredSize);
             EXPECT_NE(Part<RectMask2D>(c, {"Panel"}), nullptr);
             auto* trigger = Part<EventTrigger>(c, {"Panel"});
             ASSERT_NE(trigger, nullptr);
             ASSERT_EQ(trigger->triggers.size(), 1u);
             EXPECT_EQ(trigger->triggers[0].eventID, EventTriggerType::BeginDrag);
             EXPECT_FLOAT_EQ(Part<VerticalLayoutGroup>(c, {"Column"})->spacing(), 4);
             EXPECT_FLOAT_EQ(Part<HorizontalLayoutGroup>(c, {"RowPlain"})->spacing(), 6);
             EXPECT_EQ(Part<GridLayoutGroup>(c, {"Cells"})->cellSize(), Vector2(20, 30));
         }},
        {"Graphics and labels", [&](Entity* c) {
             auto* art = Part<AnimatedRawImage>(c, {"Art"});
             ASSERT_NE(art, nullptr);
             ASSERT_EQ(art->shapes.size(), 1u);
             EXPECT_EQ(art->shapes[0].name, "smile");
             EXPECT_FALSE(Part<NonDrawingGraphic>(c, {"Hit"})->raycastTarget());
             auto* label = Part<BuildDate>(c, {"Version"});
             ASSERT_NE(label, nullptr) << "the copy has no build label";
             EXPECT_EQ(label->Suffix(), " beta");
             // Compared with the template's label and not with a fixed string, since the text also
             // depends on how far the version fetch has got.
             EXPECT_EQ(label->text(), Part<BuildDate>(root, {"Version"})->text());
             EXPECT_EQ(Part<RawImage>(c, {"Picture"})->uvRect().width, 0.5f);
         }},
    };
    for (const Kind& kind : kinds) {
        // Adds the name of the kind to each failure, as the helper's own messages name only the
        // part.
        SCOPED_TRACE(kind.name);
        kind.check(copy);
    }
    // Both holders of the mesh pointer go before meshOwner frees the mesh at the end of the scope.
    Object::DestroyImmediate(copy);
    Object::DestroyImmediate(others);
}

}  // namespace
