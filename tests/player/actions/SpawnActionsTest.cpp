/*
 * Drives a spawning action through injected touches and checks the copies it makes of a template
 * node. Each test opens a page with the flower template, a screen tap and a spawner; the tap's
 * exits lead to trace sinks and, by the relations the test picks, to entries of the spawner. A
 * touch helper injects one phase and runs one frame, after which the test reads the spawner's
 * objects and the trace. The page must be open before a touch is injected, and taking the trace
 * empties it, so a later take shows just what came since.
 */
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Mesh.h"
#include "player/actions/InstantiateAction.h"
#include "player/actions/ScreenTapAction.h"
#include "player/actions/TransformAction.h"
#include "tests/player/actions/ActionPageFixture.h"

namespace {

using namespace component_test;
using engine::TouchPhase;
using engine::Vector2;
using ViziVuzuza::Actions::InstantiateAction;
using ViziVuzuza::Actions::ScreenTapAction;
using action_test::kSinkBase;

using action_test::ScreenAt;

// The first two are action ids and the last is a node id, which the spawner's record names as its
// template. The unique-template test gives its Transform action id 3, so keep these clear of it.
constexpr int kSpawner = 1, kScreenTap = 2, kFlower = 10;

class SpawnActionsTest : public action_test::ActionPageFixture {
protected:
    // The template stands at (-8, 8), a spot no test touches, so a copy left at the template's
    // place fails the position checks.
    static Value Flower(bool visible = true) {
        Value n = NodeRec(kFlower, T({{"mesh", QuadMesh(2, 2, "flower")}}), {-8, 8, 0});
        n.AsTable()->Set("visible", visible);
        return n;
    }
    static Value SpawnerRecord(std::initializer_list<std::pair<Value, Value>> more = {}) {
        Value r = T({{"type", "Instantiate"}, {"id", kSpawner}, {"autostart", true}, {"object", kFlower}});
        // The extra pairs are set last and so replace the defaults: {"autostart", false} wins over
        // the true above.
        for (const auto& [k, v] : more) r.AsTable()->Set(k, v);
        return r;
    }
    // The screen tap with the given steering relations, and its own exit points into the sinks
    // "MouseDown", "MouseMove" and "MouseUp".
    static Value ScreenTap(std::initializer_list<std::pair<const char*, const char*>> steering) {
        // The sink ids count up from kSinkBase in the same order as the names OpenSpawnPage hands
        // to OpenPage. If one order changes without the other, the trace shows the wrong names.
        Value relations = L({Relation(kSinkBase, "MouseDown", "In"), Relation(kSinkBase + 1, "MouseMove", "In"),
                             Relation(kSinkBase + 2, "MouseUp", "In")});
        // Each pair reads as an exit of the tap, then an entry of the spawner: {"MouseUp",
        // "Destroy"} makes a release enter Destroy.
        for (const auto& [out, in] : steering) relations.AsList()->Add(Relation(kSpawner, out, in));
        return T({{"type", "ScreenTap"}, {"id", kScreenTap}, {"autostart", true}, {"relations", relations}});
    }
    Scene* OpenSpawnPage(Value spawner, Value screenTap, Value more = Value()) {
        // A null third record must stay out of the action list, so the two lists are built apart.
        if (more.IsNull()) return OpenPage({Flower()}, {spawner, screenTap}, {"MouseDown", "MouseMove", "MouseUp"});
        return OpenPage({Flower()}, {spawner, screenTap, more}, {"MouseDown", "MouseMove", "MouseUp"});
    }
    InstantiateAction* Spawner() { return Action<InstantiateAction>(kSpawner); }
    size_t Copies() { return Spawner()->objects.size(); }
    void Down(Vector2 at, int finger = 0) {
        // The touch goes in first and the frame then lets the actions see it. Without the frame
        // the checks would read the state from before the touch.
        engine::Input::InjectTouch(finger, TouchPhase::Began, at);
        Frame();
    }
    void Move(Vector2 at, int finger = 0) {
        engine::Input::InjectTouch(finger, TouchPhase::Moved, at);
        Frame();
    }
    void Up(Vector2 at, int finger = 0) {
        engine::Input::InjectTouch(finger, TouchPhase::Ended, at);
        Frame();
    }
    engine::Vector3 CopyAt(size_t i) {
        // The index isn't checked, so it must be below Copies(). Index 0 is the oldest copy and
        // new ones go to the end.
        return Spawner()->objects[i].get()->node.get()->entity()->transform().position();
    }
};

TEST_F(SpawnActionsTest, APressStampsACopyUnderTheFingerAndTheReleaseTakesItAway) {
    ASSERT_TRUE(OpenSpawnPage(SpawnerRecord(), ScreenTap({{"MouseDown", "Return"}, {"MouseUp", "Destroy"}})));
    Down(ScreenAt(3, -2));
    ASSERT_EQ(Copies(), 1u);
    EXPECT_NEAR(CopyAt(0).x, 3, 1e-3f);
    EXPECT_NEAR(CopyAt(0).y, -2, 1e-3f);
    EXPECT_TRUE(Spawner()->objects[0].get()->node.get()->Visible());
    EXPECT_FALSE(N(kFlower)->Visible()) << "the template hides once copied";
    // The copy may be listed under the template or under the spawner's parent node; a sum of 1
    // accepts either place but not both.
    EXPECT_EQ(N(kFlower)->instantiatedChildren.size() + Spawner()->parentObject.get()->instantiatedChildren.size(), 1u);
    Up(ScreenAt(3, -2));
    EXPECT_EQ(Copies(), 0u);
    EXPECT_TRUE(Spawner()->parentObject.get()->instantiatedChildren.empty());
    EXPECT_EQ(trace.Take(), "MouseDown>In, MouseUp>In");
    Up(ScreenAt(3, -2));
    EXPECT_EQ(trace.Take(), "") << "a release without a tracked finger is not one";
}

TEST_F(SpawnActionsTest, AFingerDraggedWithMoveReturnLeavesATrailOfAtMostTenCopies) {
    ASSERT_TRUE(OpenSpawnPage(SpawnerRecord(), ScreenTap({{"MouseDown", "Return"}, {"MouseMove", "Return"}})));
    Down(ScreenAt(-10, 0));
    EXPECT_EQ(Copies(), 1u);
    // The press made the copy at x -10; the nine moves add those at -9 to -1, which fills the
    // limit of ten.
    for (int i = 1; i <= 9; ++i) Move(ScreenAt(-10 + i, 0));
    EXPECT_EQ(Copies(), 10u);
    EXPECT_NEAR(CopyAt(0).x, -10, 1e-3f);
    // The copy at -10 goes and the others shift down: index 0 is then the one at -9 and index 9
    // the new one at 0.5.
    Move(ScreenAt(0.5f, 0));
    EXPECT_EQ(Copies(), 10u) << "the eleventh copy takes the oldest's place";
    EXPECT_NEAR(CopyAt(0).x, -9, 1e-3f);
    EXPECT_NEAR(CopyAt(9).x, 0.5f, 1e-3f);
    // The dropped copy has to leave the parent's child list too, not just the spawner's objects,
    // so both must count ten after another frame.
    Frame();
    EXPECT_EQ(Spawner()->parentObject.get()->instantiatedChildren.size(), 10u);
}

TEST_F(SpawnActionsTest, WithoutADestroyOnReleaseTheFirstCopyStaysAndFurtherPressesSpawnNothing) {
    ASSERT_TRUE(OpenSpawnPage(SpawnerRecord(), ScreenTap({{"MouseDown", "Return"}})));
    // The copy from the press at 0 stays, as no relation enters Destroy. The presses at 4 and 8
    // must neither add a copy nor move the first one.
    for (float x : {0.0f, 4.0f, 8.0f}) {
        Down(ScreenAt(x, 0));
        Up(ScreenAt(x, 0));
    }
    EXPECT_EQ(Copies(), 1u);
    EXPECT_NEAR(CopyAt(0).x, 0, 1e-3f);
    EXPECT_EQ(trace.Take(), "MouseDown>In, MouseUp>In, MouseDown>In, MouseUp>In, MouseDown>In, MouseUp>In");
}

TEST_F(SpawnActionsTest, TheNewestCopyFollowsTheFingerWithMoveUpdate) {
    ASSERT_TRUE(OpenSpawnPage(SpawnerRecord(), ScreenTap({{"MouseDown", "Return"}, {"MouseMove", "Update"}, {"MouseUp", "Destroy"}})));
    Down(ScreenAt(0, 0));
    // Update moves the copy that the press made. Were this relation to enter Return, as in the
    // trail test, the move would add a second copy.
    Move(ScreenAt(5, 3));
    ASSERT_EQ(Copies(), 1u);
    EXPECT_NEAR(CopyAt(0).x, 5, 1e-3f);
    EXPECT_NEAR(CopyAt(0).y, 3, 1e-3f);
    EXPECT_EQ(trace.Take(), "MouseDown>In, MouseMove>In");
    Up(ScreenAt(5, 3));
    EXPECT_EQ(Copies(), 0u);
}

TEST_F(SpawnActionsTest, AnInactiveSpawnerMakesNothingYetTheExitPointsFire) {
    ASSERT_TRUE(OpenSpawnPage(SpawnerRecord({{"autostart", false}}), ScreenTap({{"MouseDown", "Return"}, {"MouseUp", "Destroy"}})));
    Down(ScreenAt(0, 0));
    Up(ScreenAt(0, 0));
    EXPECT_EQ(Copies(), 0u);
    EXPECT_EQ(trace.Take(), "MouseDown>In, MouseUp>In");
}

TEST_F(SpawnActionsTest, AUniqueTemplateHidesFromTheStartAndItsOwnActionsStayIdleWhileCopiesRunTheirs) {
    // Scales its target to twice the size within a second, so a copy that runs it can be told from
    // the template by the x scale, 2 against 1.
    Value spin = T({{"type", "Transform"}, {"id", 3}, {"autostart", true}, {"object", kFlower},
                    {"objects", action_test::Ids({kFlower})}, {"transform_type", "scale"},
                    {"target_vector", V3(2, 2, 1)}, {"time", F(1)}});
    // The spawner aims at the template too, so its own auto-start is cleared as well: the screen
    // tap starts it.
    Value tap = ScreenTap({{"MouseDown", "Return"}});
    tap.AsTable()->Get("relations")->AsList()->Add(Relation(kSpawner, "Start", "Start"));
    ASSERT_TRUE(OpenSpawnPage(SpawnerRecord({{"unique", true}}), tap, spin));
    // The spawner's record asks for autostart, so false here shows that the flag was cleared and
    // not merely absent.
    EXPECT_FALSE(Spawner()->autoStart);
    EXPECT_FALSE(N(kFlower)->Visible());
    EXPECT_FALSE(Action<ViziVuzuza::Actions::TransformAction>(3)->playing) << "the template's auto-start was cleared";
    Down(ScreenAt(0, 0));
    Frame();  // the copy's actions start on its first frame
    ASSERT_EQ(Copies(), 1u);
    auto& copies = Spawner()->objects[0].get()->actions;
    ASSERT_EQ(copies.size(), 1u);
    auto* copy = dynamic_cast<ViziVuzuza::Actions::TransformAction*>(copies[0].get());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->playing);
    // The record names the template as the object. The copied action must aim at the copy's own
    // node instead, or it would scale the template.
    EXPECT_EQ(copy->targetNode.get(), Spawner()->objects[0].get()->node.get());
    Seconds(1.1f);
    EXPECT_NEAR(Spawner()->objects[0].get()->node.get()->entity()->transform().localScale().x, 2, 1e-3f);
    EXPECT_NEAR(N(kFlower)->entity()->transform().localScale().x, 1, 1e-3f) << "the template did not grow";
}

TEST_F(SpawnActionsTest, EnteringThePageAgainStartsWithNoCopiesAndTheTemplateRecordStaysSmall) {
    Scene* page = OpenSpawnPage(SpawnerRecord(), ScreenTap({{"MouseDown", "Return"}, {"MouseMove", "Return"}}));
    ASSERT_TRUE(page);
    Down(ScreenAt(0, 0));
    // One press and two moves, each entering Return, make three copies. MouseUp has no relation to
    // the spawner, so they are still there when the page stops.
    Move(ScreenAt(2, 0));
    Move(ScreenAt(4, 0));
    Up(ScreenAt(4, 0));
    EXPECT_EQ(Copies(), 3u);
    page->StopPlaying();
    Show(page);
    Frame();
    EXPECT_EQ(Copies(), 0u);
    EXPECT_TRUE(Spawner()->parentObject.get()->instantiatedChildren.empty());
    // The template's record began with the single key "mesh"; a higher count would mean that
    // spawning had added components to it.
    const TablePtr components = N(kFlower)->data->Get("components")->AsTable();
    ASSERT_TRUE(components);
    EXPECT_LE(components->Count(), 1u) << "the record keeps no more than the mesh kind";
    Down(ScreenAt(1, 1));
    ASSERT_EQ(Copies(), 1u) << "the page spawns again";
    const MeshComponent* mesh = Spawner()->objects[0].get()->node.get()->meshComponent;
    ASSERT_TRUE(mesh && mesh->GetMesh());
    EXPECT_EQ(mesh->GetMesh()->vertexCount(), 4) << "the copy still looks like the template";
}

}  // namespace
