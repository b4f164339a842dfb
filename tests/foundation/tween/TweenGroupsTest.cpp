/*
 * Checks the operations that act on groups of tweens chosen by target, by tag or by both. Run
 * starts a traced tween for one of two plain owners, the test applies a group operation, and the
 * trace shows which tweens were reached and in what order. A tween that has ended stays registered
 * until the next step, and the operations differ in whether they still see it, so several tests
 * look at that interval.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "tests/foundation/tween/TweenTestSupport.h"

namespace {

// A plain object of the caller's, as popups and actions use for their timers.
struct Owner {
    int unused = 0;
};

class Groups : public TweenTest {
protected:
    // A running 1 s value tween with that target and tags, traced under `name`.
    std::shared_ptr<Tween::TweenValue> Run(const std::string& name, const Tween::TargetRef& target,
                                           std::vector<std::string> tags = {}) {
        // Watched before it is started, so the callbacks made by Start are in the trace too.
        // Callers take the trace to drop them.
        auto tween = Watch(Tween::Value(1.0f), trace, name);
        tween->Target(target)->Tags(std::move(tags))->Start();
        return tween;
    }

public:
    // Public because the table's operations reach these through a Groups reference, which
    // protected access from the derived test class would not allow.
    Owner popup, scene;
    std::shared_ptr<Tween::TweenValue> first;
};

struct GroupCase {
    const char* name;
    std::function<void(Groups&)> operation;
    const char* expected;  // the callbacks it causes
};

// Stopping gives final then stop, without a completion, while finishing gives update, complete and
// final, without a stop. Tweens come in the order they were started; with a list of tags, the
// order of the tags goes first.
TEST_F(Groups, StopAndFinishByTargetAndTagReachExactlyTheirTweens) {
    // a: popup, "hud-panel"   b: popup, "fade"   c: scene, "hud-panel"   d: popup, no tags
    const std::vector<GroupCase> cases = {
        {"stop by target", [](Groups& g) { Tween::Stop(&g.popup); }, "a:final, a:stop, b:final, b:stop, d:final, d:stop"},
        {"stop by target and tag", [](Groups& g) { Tween::Stop(&g.popup, "hud-panel"); }, "a:final, a:stop"},
        {"an empty tag means the target alone", [](Groups& g) { Tween::Stop(&g.popup, ""); },
         "a:final, a:stop, b:final, b:stop, d:final, d:stop"},
        {"stop by tags, tag by tag", [](Groups&) { Tween::Stop(std::vector<std::string>{"fade", "hud-panel"}); },
         "b:final, b:stop, a:final, a:stop, c:final, c:stop"},
        {"tags are case-sensitive", [](Groups&) { Tween::Stop(std::vector<std::string>{"Fade"}); }, ""},
        {"a null target does nothing", [](Groups&) { Tween::Stop(nullptr); Tween::Finish(nullptr); }, ""},
        {"finish by target and tag", [](Groups& g) { Tween::Finish(&g.popup, "fade"); }, "b:update, b:complete, b:final"},
        {"finish by target", [](Groups& g) { Tween::Finish(&g.scene); }, "c:update, c:complete, c:final"},
        {"stop one kind except one tween",
         [](Groups& g) { Tween::Stop<Tween::TweenValue>(g.first.get(), &g.popup); },
         "b:final, b:stop, d:final, d:stop"},
        {"stop all", [](Groups&) { Tween::StopAll(); },
         "a:final, a:stop, b:final, b:stop, c:final, c:stop, d:final, d:stop"},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's tweens, some of which its operation left running and would
        // otherwise be reached by this one.
        Tween::Clear();
        // Kept in the fixture so that the case that spares one tween can name it.
        first = Run("a", &popup, {"hud-panel"});
        Run("b", &popup, {"fade"});
        Run("c", &scene, {"hud-panel"});
        Run("d", &popup);
        trace.Take();
        c.operation(*this);
        EXPECT_EQ(trace.Take(), c.expected);
    }
}

TEST_F(Groups, PauseAndUnpauseByTargetAndTag) {
    auto a = Run("a", &popup, {"scene-4-actions"});
    auto b = Run("b", &popup, {"fade"});
    auto c = Run("c", &scene, {"scene-4-actions"});
    // Reaches both owners, as no target is given.
    Tween::Pause(std::vector<std::string>{"scene-4-actions"});
    EXPECT_TRUE(a->paused);
    EXPECT_FALSE(b->paused);
    EXPECT_TRUE(c->paused);
    // Target and tag must both match, so a keeps its pause although it shares the tag.
    Tween::Unpause(&scene, "scene-4-actions");
    EXPECT_FALSE(c->paused);
    Tween::Pause(&popup);
    EXPECT_TRUE(b->paused);
    Tween::Unpause(std::vector<std::string>{"fade"});
    EXPECT_FALSE(b->paused);
    EXPECT_TRUE(a->paused);
    Tween::Unpause(&popup);
    EXPECT_FALSE(a->paused);
}

TEST_F(Groups, PauseByTargetAloneMarksEndedTweensStillRegistered) {
    // A tween of zero length ends inside Start but is still registered, as no step has followed.
    auto ended = Watch(Tween::Value(0.0f), trace)->Target(&popup)->Start();
    ASSERT_TRUE(ended->stop);
    Tween::Pause(&popup, "x");
    EXPECT_FALSE(ended->paused) << "by tag only running tweens are reached";
    Tween::Pause(&popup);
    EXPECT_TRUE(ended->paused);
    // Starting does not lift the pause, so the frames below bring no callbacks.
    ended->Start();
    trace.Take();
    Frames(3);
    EXPECT_EQ(trace.Take(), "") << "started again, it stays paused";
}

TEST_F(Groups, IsRunningComparesTransformsAndSeesEndedTweensUntilTheNextStep) {
    engine::Entity* node = engine::Entity::Create("node");
    struct Component : engine::Behaviour {};
    auto* component = node->AddBehaviour<Component>();

    // Made with the node's transform as target: stopping the component's tweens leaves it alone.
    auto tween = Watch(Tween::Value(0.5f), trace)->Target(&node->transform())->Tags({"hud-panel"})->Start();
    // Stop compares the targets themselves, and the component is not the transform. IsRunning
    // compares the transforms behind them, so component and node both find the tween below.
    Tween::Stop(component);
    EXPECT_FALSE(tween->stop);
    EXPECT_TRUE(Tween::IsRunning(component, "hud-panel"));
    EXPECT_TRUE(Tween::IsRunning(node));
    EXPECT_FALSE(Tween::IsRunning(component, "fade"));
    EXPECT_FALSE(Tween::IsRunning(&popup)) << "objects without a transform are never running";
    EXPECT_TRUE(Tween::IsRunning(std::vector<std::string>{"fade", "hud-panel"}));
    // An empty list of tags matches nothing; it does not stand for every tween.
    EXPECT_FALSE(Tween::IsRunning(std::vector<std::string>{}));

    Frames(3);  // completes in the third step
    ASSERT_TRUE(tween->stop);
    EXPECT_TRUE(Tween::IsRunning(node, "hud-panel")) << "registered until the next step";
    EXPECT_FALSE(Tween::IsRunning(std::vector<std::string>{"hud-panel"})) << "not running any more";
    // This step drops the ended tween, and the query by target stops seeing it.
    Frame();
    EXPECT_FALSE(Tween::IsRunning(node, "hud-panel"));
}

TEST_F(Groups, IterateVisitsRunningTweensOfATargetOrAll) {
    auto a = Run("a", &popup);
    auto b = Run("b", &scene);
    Watch(Tween::Value(0.0f), trace)->Target(&popup)->Start();  // ended
    std::vector<Tween::Base*> seen;
    Tween::Iterate(&popup, [&](const std::shared_ptr<Tween::Base>& t) { seen.push_back(t.get()); });
    EXPECT_EQ(seen, (std::vector<Tween::Base*>{a.get()}));
    seen.clear();
    // A null target means all running tweens here, where Stop and Finish do nothing with one. The
    // ended tween is passed over in both calls although it is still registered.
    Tween::Iterate(nullptr, [&](const std::shared_ptr<Tween::Base>& t) { seen.push_back(t.get()); });
    EXPECT_EQ(seen, (std::vector<Tween::Base*>{a.get(), b.get()}));
    Tween::Iterate(&popup, nullptr);  // no callback: nothing
}

TEST_F(Groups, EngineObjectsAreTheSameTargetOnlyWhileTheyAreTheSameObject) {
    engine::Entity* node = engine::Entity::Create("node");
    Tween::TargetRef ref(node);
    Tween::TargetRef same(node);
    Tween::TargetRef asTransform(&node->transform());
    EXPECT_TRUE(ref == same);
    // Identity is that of the object: an entity and its own transform are different targets, even
    // though they share a position.
    EXPECT_FALSE(ref == asTransform);
    // Two null references are unequal, so a null target can't match tweens that have none.
    EXPECT_FALSE(Tween::TargetRef(nullptr) == Tween::TargetRef(nullptr));
    EXPECT_TRUE(Tween::TargetRef(&popup) == Tween::TargetRef::Opaque(&popup));
    EXPECT_FALSE(ref.destroyed());
    engine::Object::DestroyImmediate(node);
    // The reference notices the destruction itself and resolves to null afterwards, so it can be
    // kept longer than its object.
    EXPECT_TRUE(ref.destroyed());
    EXPECT_EQ(ref.ResolveTransform(), nullptr);
}

TEST_F(Groups, StoppingAGroupFromAGroupMembersCallbackReachesEachTweenOnce) {
    auto a = Run("a", &popup, {"fade"});
    auto b = Run("b", &popup, {"fade"});
    std::shared_ptr<Tween::TweenValue> late;
    // Replaces the stop callback set by Run, so it has to add the trace entry itself.
    a->OnStop([&] {
        trace.Add("a:stop");
        Tween::Stop(&popup);  // reaches b; a is already stopped
        late = Run("late", &popup, {"fade"});
    });
    trace.Take();
    // The stop begins with a, whose callback stops b and starts late. When the outer stop goes on,
    // b has already ended and is not called again, and late is left running despite its matching
    // tag.
    Tween::Stop(std::vector<std::string>{"fade"});
    EXPECT_EQ(trace.Take(), "a:final, a:stop, b:final, b:stop, late:start");
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->stop) << "a tween started by a stop callback is not caught by that stop";
}

}  // namespace
