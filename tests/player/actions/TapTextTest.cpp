// The tap's floating text: an outlined text mesh that rises from the finger, grows and fades.
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/TextMesh.h"
#include "player/actions/TapAction.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using ViziVuzuza::Actions::TapAction;

// Opens a page with one node, Apple, and a TapTween action on it. The tests call FloatText or Tap
// directly instead of injecting a touch, then let the tween run by stepping frames.
class TapTextTest : public ComponentFixture {
protected:
    TapAction* OpenTap(std::initializer_list<std::pair<Value, Value>> more) {
        Value tap = T({{"type", "TapTween"}, {"id", 7}, {"objects", L({Value(1)})}});
        for (const auto& [k, v] : more) tap.AsTable()->Set(k, v);
        Value nodes = L({CameraNode(150), T({{"id", 1}, {"name", "Apple"}, {"components", T({{"mesh", QuadMesh(2, 2, "pic")}})}})});
        // Null comes back when the book does not open, and also when action 7 is not a TapAction,
        // so the result needs a check before use.
        if (!Open(Book({SceneRec(100, "scene2d", {{"nodes", nodes}, {"actions", L({tap})}})}))) return nullptr;
        Show(player->project->scenes[0]);
        Frame();
        return dynamic_cast<TapAction*>(player->project->references.GetAction(7));
    }
    void Seconds(float seconds) {
        // The 1e-4 keeps summed rounding from adding a frame: 0.75 s is 45 frames. A time between
        // two frames rounds up, so 0.625 s, or 37.5 frames, runs 38.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60.0f) Frame(1.0f / 60.0f);
    }
};

TEST_F(TapTextTest, TheTextRisesWithItsOutlineGrowsAndFadesAway) {
    TapAction* tap = OpenTap({{"text", "Yum!"}, {"font", "DejaVu Sans"}, {"text_size", 10.0f}, {"stroke_size", 5.0f},
                              {"text_color", Value(DataColor32(255, 0, 0, 255))},
                              {"stroke_color", Value(DataColor32(0, 0, 0, 255))}});
    ASSERT_NE(tap, nullptr);
    ASSERT_TRUE(tap->font) << "the default font stands for the book's fonts";
    engine::Entity* text = tap->FloatText(N(1), engine::Vector3(0, -5, 0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->name, "tap-text-Apple");
    auto* mesh = text->GetBehaviour<engine::TextMesh>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->text(), "Yum!");
    EXPECT_EQ(mesh->fontSize(), 15);
    EXPECT_FLOAT_EQ(mesh->characterSize(), 0.125f);
    EXPECT_EQ(mesh->renderer()->sortingOrder(), 32767);
    // The tap was at y -5, so the text starts half a unit above the finger.
    EXPECT_NEAR(text->transform().position().y, -4.5f, 1e-4);
    ASSERT_EQ(text->childCount(), 8);
    for (int k = 0; k < 8; ++k) {
        engine::Entity* outline = text->GetChild(k);
        EXPECT_EQ(outline->name, "Outline");
        // The length of the offset is checked and not its direction, so one value holds for all
        // eight copies.
        EXPECT_NEAR(outline->transform().localPosition().magnitude(), 0.2f, 1e-4) << "stroke size / 25";
        auto* copy = outline->GetBehaviour<engine::TextMesh>();
        EXPECT_EQ(copy->renderer()->sortingOrder(), 32766) << "drawn under the text";
        EXPECT_EQ(copy->color().r, 0.0f);
    }
    EXPECT_EQ(tap->tempObjects.size(), 1u);

    // A tap low in the middle rises by 2.25 to 4.25 units while it doubles in size.
    Seconds(0.75f);
    EXPECT_NEAR(text->transform().localScale().x, 2.0f, 1e-3);
    // Measured from the text's start height, not from the finger at -5.
    const float risen = text->transform().position().y - (-4.5f);
    EXPECT_GE(risen, 2.25f - 1e-3);
    EXPECT_LE(risen, 4.25f + 1e-3);
    EXPECT_FLOAT_EQ(mesh->color().a, 1.0f);
    // Half way through the fade the outline is gone and the text half transparent.
    Seconds(0.625f);
    // The 38 frames just run end slightly past the half, at an alpha of about 0.49, which the
    // tolerance allows for.
    EXPECT_NEAR(mesh->color().a, 0.5f, 0.03f);
    EXPECT_NEAR(text->GetChild(0)->GetBehaviour<engine::TextMesh>()->color().a, 0.0f, 0.06f);
    Seconds(0.75f);
    EXPECT_TRUE(tap->tempObjects.empty());
    // The action has already let go of the text; the entity is looked for after one more frame,
    // when its destruction has taken effect.
    Frame();
    EXPECT_EQ(N(1)->scene->entity()->transform().Find("tap-text-Apple"), nullptr) << "destroyed at the end";
}

TEST_F(TapTextTest, NoTextWithoutAFontOfThatNameOrWithoutStroke) {
    TapAction* tap = OpenTap({{"text", "Yum!"}, {"font", "No Such Font"}});
    ASSERT_NE(tap, nullptr);
    EXPECT_FALSE(tap->font);
    // Goes through Tap, so the missing font must be handled on the way to FloatText: no text may
    // be left in tempObjects.
    tap->Tap(N(1), engine::Vector3(0, 0, 0));
    EXPECT_TRUE(tap->tempObjects.empty());

    Fresh();
    tap = OpenTap({{"text", "Yum!"}, {"font", "DejaVu Sans"}});
    engine::Entity* text = tap->FloatText(N(1), engine::Vector3(0, 0, 0));
    EXPECT_EQ(text->childCount(), 0) << "no stroke, no outline";
}

}  // namespace
