/*
 * The tests open a page with a toy, a balloon inside it and a component that works on both, let a
 * cloner copy them, and check how long the copies live. OpenGroupPage has to run first, because
 * the other helpers look up the cloner on the open page. A start goes from the cloner into the
 * copied component's entry port and on to the lift and the show. When the lift ends, the exit port
 * completes the component, whose relation calls Destroy on the cloner. The cloner's own Start and
 * Complete go to sinks, so the trace can be checked apart from the group count.
 */
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "player/actions/InstantiateGroupAction.h"
#include "player/actions/TransformAction.h"
#include "tests/player/actions/ActionPageFixture.h"

namespace {

using namespace component_test;
using ViziVuzuza::BaseBehaviour;
using ViziVuzuza::Actions::InstantiateGroupAction;
using ViziVuzuza::Actions::TransformAction;
using action_test::kSinkBase;

constexpr int kGroup = 1, kComponent = 5, kPortIn = 6, kLift = 7, kPortOut = 8, kShow = 9, kOdd = 12;
constexpr int kToy = 10, kBalloon = 11;

// A toy with a balloon inside it; the component lifts the balloon and shows the toy, and
// completes (destroying its group) once the lift is done.
class GroupCloningTest : public action_test::ActionPageFixture {
protected:
    // Entries in `group` are set on the cloner's record after its defaults, so an entry with the
    // same key replaces the default. `liftTime` also decides how long a group lives, since only
    // the lift leads to the exit port.
    Scene* OpenGroupPage(std::initializer_list<std::pair<Value, Value>> group = {}, float liftTime = 0.5f,
                         bool withOddKind = false) {
        Value toy = NodeRec(kToy, T({{"mesh", QuadMesh(2, 2, "toy")}}), {-5, 0, 0});
        toy.AsTable()->Set("nodes", L({NodeRec(kBalloon, T({{"mesh", QuadMesh(1, 1, "balloon")}}), {0, 2, 0})}));
        Value inner = L({T({{"type", "ComponentIn"}, {"id", kPortIn}, {"relations", L({Relation(kLift, "Start", "Start"),
                                                                                         Relation(kShow, "Start", "Start")})}}),
                         T({{"type", "Transform"}, {"id", kLift}, {"objects", action_test::Ids({kBalloon})},
                            {"transform_type", "position"}, {"target_vector", V3(0, 5, 0)}, {"time", F(liftTime)},
                            {"relations", L({Relation(kPortOut, "Complete", "Start")})}}),
                         T({{"type", "HideShow"}, {"id", kShow}, {"objects", action_test::Ids({kToy})},
                            {"action_type", "show"}}),
                         T({{"type", "ComponentOut"}, {"id", kPortOut}})});
        // No relation leads to or from the counter, so leaving it out of a copy does not change
        // how the other actions run.
        if (withOddKind) inner.AsList()->Add(T({{"type", "Counter"}, {"id", kOdd}}));
        Value component = T({{"type", "Component"}, {"id", kComponent}, {"actions", inner},
                             {"relations", L({Relation(kGroup, "Complete", "Destroy")})}});
        Value cloner = T({{"type", "InstantiateGroup"}, {"id", kGroup}, {"action", kComponent},
                          {"relations", L({Relation(kSinkBase, "Start", "In"), Relation(kSinkBase + 1, "Complete", "In")})}});
        for (const auto& [k, v] : group) cloner.AsTable()->Set(k, v);
        return OpenPage({toy}, {component, cloner}, {"Start", "Complete"});
    }
    InstantiateGroupAction* Cloner() { return Action<InstantiateGroupAction>(kGroup); }
    // A null list counts as no groups.
    size_t Groups() { return Cloner()->groups ? Cloner()->groups->size() : 0; }
    // Needs a group at that index which still has its nodes. The pointer is borrowed from the
    // group, so it must not be used once the group is destroyed.
    Node* CopyOf(size_t group) { return Cloner()->groups->at(group)->nodes.at(0).get(); }
    // Copies keep the id of their original, so the same search works in the toy and in its copy.
    // Only direct children are looked at, and empty slots are skipped.
    Node* BalloonIn(Node* toy) {
        for (BaseBehaviour* c : toy->children)
            if (c && c->id == kBalloon) return static_cast<Node*>(c);
        return nullptr;
    }
    float Y(Node* n) { return n->entity()->transform().localPosition().y; }
};

TEST_F(GroupCloningTest, AStartCopiesTheNodesOnceAndTheCopiedActionsWorkOnTheCopies) {
    ASSERT_TRUE(OpenGroupPage());
    Cloner()->Start();
    // The cloner completes within its own Start and does not wait for the group's actions.
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
    ASSERT_EQ(Groups(), 1u);
    ASSERT_EQ(Cloner()->nodesToClone.size(), 1u) << "the balloon comes inside its toy";
    Node* copy = CopyOf(0);
    ASSERT_TRUE(copy && copy != N(kToy));
    EXPECT_NEAR(copy->entity()->transform().position().x, -5, 1e-4f);
    Node* balloon = BalloonIn(copy);
    ASSERT_TRUE(balloon);
    EXPECT_TRUE(copy->meshComponent && balloon->meshComponent) << "the copies carry their meshes";
    // The lift takes the balloon from y 2 to 5 in half a second, so an even lift would be at 3.5
    // now; the check asks for more than 2.5.
    Seconds(0.25f);
    EXPECT_GT(Y(balloon), 2.5f) << "the copied lift moves the copied balloon";
    EXPECT_NEAR(Y(BalloonIn(N(kToy))), 2, 1e-4f) << "and not the original";
}

TEST_F(GroupCloningTest, AGroupWhoseActionsCompleteDestroysItself) {
    Scene* page = OpenGroupPage();
    ASSERT_TRUE(page);
    Cloner()->Start();
    BaseBehaviour* parent = N(kToy)->parent;
    EXPECT_EQ(parent->instantiatedChildren.size(), 1u);
    Seconds(0.6f);
    EXPECT_EQ(Groups(), 0u) << "the lift reached the exit port, the component completed and called Destroy";
    EXPECT_TRUE(parent->instantiatedChildren.empty());
    Frame();
    EXPECT_EQ(N(kToy)->parent->instantiatedChildren.size(), 0u);
}

TEST_F(GroupCloningTest, TwoStartsMakeTwoGroupsAndADestroyFromOneRootTakesOnlyThatOne) {
    // A ten second lift keeps both groups alive, so nothing but the calls below can end one.
    ASSERT_TRUE(OpenGroupPage({}, 10.0f));
    Cloner()->Start();
    Cloner()->Start();
    ASSERT_EQ(Groups(), 2u);
    auto first = Cloner()->groups->at(0);
    auto second = Cloner()->groups->at(1);
    EXPECT_NE(CopyOf(0), CopyOf(1));
    // Completing the second group's root copy fires its relation to Destroy, and the group of that
    // caller is the one removed.
    second->baseAction->Complete();
    ASSERT_EQ(Groups(), 1u);
    EXPECT_EQ(Cloner()->groups->at(0), first);
    // A Destroy from anything but a group's root copy destroys nothing.
    Cloner()->callingAction = nullptr;
    Cloner()->InvokeMethod("Destroy");
    EXPECT_EQ(Groups(), 1u);
}

TEST_F(GroupCloningTest, ADelayedGroupGoesAfterItsTimeAndWaitsWhileThePageIsPaused) {
    Scene* page = OpenGroupPage({{"delay", F(2)}}, 10.0f);
    ASSERT_TRUE(page);
    Cloner()->Start();
    Seconds(1);
    page->SetPaused(true);
    Seconds(3);
    EXPECT_EQ(Groups(), 1u) << "paused";
    page->SetPaused(false);
    // One second before the pause and 0.9 after it make 1.9 of the 2 seconds; the next 0.2 passes
    // the limit. The three paused seconds do not count.
    Seconds(0.9f);
    EXPECT_EQ(Groups(), 1u);
    Seconds(0.2f);
    EXPECT_EQ(Groups(), 0u);
}

TEST_F(GroupCloningTest, LeavingThePageDestroysEveryGroup) {
    Scene* page = OpenGroupPage({}, 10.0f);
    ASSERT_TRUE(page);
    Cloner()->Start();
    Cloner()->Start();
    // The group is kept here because the cloner's list is empty after the stop, and its own lists
    // still have to be looked at.
    auto kept = Cloner()->groups->at(0);
    page->StopPlaying();
    EXPECT_EQ(Groups(), 0u);
    EXPECT_TRUE(kept->nodes.empty());
    EXPECT_TRUE(kept->actions.empty());
    Seconds(1);
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In, Start>In, Complete>In");
}

TEST_F(GroupCloningTest, AKindThatCannotBeCopiedIsNamedAndLeftOut) {
    ASSERT_TRUE(OpenGroupPage({}, 0.5f, true));
    Cloner()->Start();
    EXPECT_TRUE(log.Contains("Not Implemented: ViziVuzuza::Actions::CounterAction"));
    ASSERT_EQ(Groups(), 1u);
    Seconds(0.6f);
    EXPECT_EQ(Groups(), 0u) << "the rest of the group ran";
}

TEST_F(GroupCloningTest, SpawnedAtTheSceneTheCopiesKeepTheirWorldPlace) {
    ASSERT_TRUE(OpenGroupPage({{"spawn_at_scane", true}}, 10.0f));
    Cloner()->Start();
    Node* copy = CopyOf(0);
    // With this key the copy hangs directly under the scene, and its world x must still be the
    // toy's -5.
    EXPECT_EQ(copy->parent, static_cast<BaseBehaviour*>(copy->scene));
    EXPECT_NEAR(copy->entity()->transform().position().x, -5, 1e-4f);
}

}  // namespace

namespace {

TEST_F(GroupCloningTest, AGroupThatCompletesWhileItStartsIsGoneAtOnce) {
    // A lift of no time completes inside the root copy's start: the group destroys itself before
    // the cloner's Start has returned.
    ASSERT_TRUE(OpenGroupPage({}, 0.0f));
    // Several starts in a row show that each group is gone before the next one begins.
    for (int i = 0; i < 3; ++i) Cloner()->Start();
    EXPECT_EQ(Groups(), 0u);
    Frame();
    EXPECT_TRUE(N(kToy)->parent->instantiatedChildren.empty());
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In, Start>In, Complete>In, Start>In, Complete>In");
}

TEST_F(GroupCloningTest, ALoopingLiftOfNoTimeInAGroupEndsWithThePage) {
    Scene* page = OpenGroupPage({}, 0.0f);
    ASSERT_TRUE(page);
    // The loop is set on the original before the start, so the copy made by that start takes it
    // over.
    Action<TransformAction>(kLift)->loop = true;
    Cloner()->Start();
    ASSERT_EQ(Groups(), 1u) << "a loop never completes";
    // A loop of no time must not restart itself without end inside one call, or a frame would
    // never return.
    for (int i = 0; i < 30; ++i) Frame();
    page->StopPlaying();
    EXPECT_EQ(Groups(), 0u);
    for (int i = 0; i < 5; ++i) Frame();
}

}  // namespace
