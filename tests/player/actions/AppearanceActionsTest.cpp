/*
 * Runs HideShow, Particle and Glow actions on pages opened from records, and checks both what they
 * do to their nodes and which exit points they leave through. Most tests open a page, start an
 * action, let Seconds run frames, then read the node or component and take the trace, where
 * "Complete>In" names the sink reached and the entry called on it. Take also empties the trace, so
 * each check covers only what fired since the one before. Waits for an end are a little longer
 * than the times in the records, so that the effect is surely over.
 */
#include <string>
#include <vector>

#include "player/actions/ActionFactory.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "player/actions/GlowAction.h"
#include "player/actions/HideShowAction.h"
#include "player/actions/ParticlesAction.h"
#include "player/components/GlowMeshComponent.h"
#include "player/components/ParticlesComponent.h"
#include "tests/player/actions/ActionPageFixture.h"

namespace {

using namespace action_test;
using ViziVuzuza::Actions::GlowAction;
using ViziVuzuza::Actions::HideShowAction;
using ViziVuzuza::Components::GlowMeshComponent;
using ViziVuzuza::Actions::ParticlesAction;
using ViziVuzuza::Components::ParticlesComponent;
using Type = HideShowAction::ActionType;

class AppearanceActionsTest : public ActionPageFixture {};

// A null type leaves "action_type" out of the record. The entries of `more` are set last and so
// replace earlier keys; an empty "relations" list, for example, keeps an action out of the trace.
Value HideShowRecord(int id, const char* type, float time, std::initializer_list<int> objects,
                     std::initializer_list<std::pair<Value, Value>> more = {}) {
    Value r = T({{"type", "HideShow"}, {"id", id}, {"time", F(time)}, {"objects", Ids(objects)}, {"relations", BaseExits()}});
    if (type) r.AsTable()->Set("action_type", type);
    for (const auto& [k, v] : more) r.AsTable()->Set(k, v);
    return r;
}

TEST_F(AppearanceActionsTest, HideShowRecordsReadTheirKindAndACopyTakesIt) {
    struct Case {
        const char* actionType;  // null: the key is absent
        Type expected;
    };
    // The names are matched exactly, and anything else, "Show" with a capital included, falls back
    // to Hide.
    const std::vector<Case> cases = {
        {nullptr, Type::Hide},       {"hide", Type::Hide},   {"show", Type::Show},
        {"hideAndShow", Type::Toggle}, {"Show", Type::Hide}, {"toggle", Type::Hide},
    };
    for (const Case& c : cases) {
        auto action = ViziVuzuza::Actions::ActionFactory::Create("HideShow");
        ASSERT_TRUE(action);
        auto* hideShow = dynamic_cast<HideShowAction*>(action.get());
        ASSERT_TRUE(hideShow);
        hideShow->Initialize(*HideShowRecord(1, c.actionType, 0.5f, {10}).AsTable());
        EXPECT_EQ(hideShow->actionType, c.expected) << (c.actionType ? c.actionType : "absent");
        EXPECT_FLOAT_EQ(hideShow->time, 0.5f);
        EXPECT_FALSE(hideShow->isPlaying);

        HideShowAction copy;
        copy.Initialize(*hideShow);
        EXPECT_EQ(copy.actionType, c.expected) << "copy of " << (c.actionType ? c.actionType : "absent");
        EXPECT_FLOAT_EQ(copy.time, 0.5f);
    }
}

TEST_F(AppearanceActionsTest, AHideShowLeavesItsNodesLookingAsItsKindSays) {
    struct Case {
        const char* name;
        const char* actionType;
        float time;
        bool visibleBefore;
        float opacityBefore;
        // Right after Start, and once the fade is over.
        bool visibleAtStart;
        float opacityAtStart;
        const char* firedAtStart;
        bool visibleAfter;
        float opacityAfter;
        const char* firedAfter;
    };
    // Without a time the end state is there right after Start and both exits fire at once. A
    // toggle takes its direction from the node's look: a node at full opacity goes out, a hidden
    // one or one at 0.4 comes in, and the fade begins at that 0.4. A toggle out at once leaves the
    // node visible with opacity 0, whereas the timed one ends invisible.
    const std::vector<Case> cases = {
        {"hide at once", "hide", 0, true, 1, false, 0, "Start>In, Complete>In", false, 0, ""},
        {"show at once", "show", 0, false, 0, true, 1, "Start>In, Complete>In", true, 1, ""},
        {"toggle of a shown node at once stays visible, clear", "hideAndShow", 0, true, 1, true, 0,
         "Start>In, Complete>In", true, 0, ""},
        {"toggle of a hidden node at once", "hideAndShow", 0, false, 0, true, 1, "Start>In, Complete>In", true, 1, ""},
        {"hide fades out and ends invisible", "hide", 0.5f, true, 1, true, 1, "Start>In", false, 0, "Complete>In"},
        {"show of an invisible node fades in from clear", "show", 0.5f, false, 1, true, 0, "Start>In", true, 1,
         "Complete>In"},
        {"toggle of a shown node fades out", "hideAndShow", 0.5f, true, 1, true, 1, "Start>In", false, 0, "Complete>In"},
        {"toggle of a half-clear node fades in", "hideAndShow", 0.5f, true, 0.4f, true, 0.4f, "Start>In", true, 1,
         "Complete>In"},
    };
    for (const Case& c : cases) {
        Fresh();
        ASSERT_TRUE(OpenPage({PlainNode(10, {0, 0, 0}, c.visibleBefore)}, {HideShowRecord(1, c.actionType, c.time, {10})}));
        Node* node = N(10);
        // Set after opening, as the record holds only the visible flag. This lets a case give an
        // invisible node an opacity of 1, which a timed show must first drop to 0 before fading
        // in.
        node->SetOpacity(c.opacityBefore);
        auto* action = Action<HideShowAction>(1);
        action->Start();
        EXPECT_EQ(node->Visible(), c.visibleAtStart) << c.name;
        EXPECT_FLOAT_EQ(node->Opacity(), c.opacityAtStart) << c.name;
        EXPECT_EQ(trace.Take(), c.firedAtStart) << c.name;
        if (c.time > 0) {
            Seconds(c.time / 2);
            EXPECT_GT(node->Opacity(), 0.05f) << c.name << ": half way";
            EXPECT_LT(node->Opacity(), 0.95f) << c.name << ": half way";
            EXPECT_TRUE(action->isPlaying) << c.name;
        }
        // This is the rest of the fade plus 0.05 s. A case without a time still runs these 3
        // frames, to show that nothing fires late.
        Seconds(c.time / 2 + 0.05f);
        EXPECT_EQ(node->Visible(), c.visibleAfter) << c.name;
        EXPECT_FLOAT_EQ(node->Opacity(), c.opacityAfter) << c.name;
        EXPECT_EQ(node->visibleInHierarchy, c.visibleAfter) << c.name << ": handed down to the drawing";
        EXPECT_EQ(trace.Take(), c.firedAfter) << c.name;
        EXPECT_FALSE(action->isPlaying) << c.name;
    }
}

TEST_F(AppearanceActionsTest, AToggleStartedAgainBringsTheNodeBack) {
    ASSERT_TRUE(OpenPage({PlainNode(10)}, {HideShowRecord(1, "hideAndShow", 0.25f, {10})}));
    auto* action = Action<HideShowAction>(1);
    action->Start();
    Seconds(0.3f);
    EXPECT_FALSE(N(10)->Visible());
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
    // The first run left the node invisible with opacity 0, so the toggle now goes the other way:
    // the node becomes visible at once, still clear, and fades up to 1.
    action->Start();
    EXPECT_TRUE(N(10)->Visible());
    EXPECT_FLOAT_EQ(N(10)->Opacity(), 0.0f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(N(10)->Opacity(), 1.0f);
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
}

TEST_F(AppearanceActionsTest, AnAutoStartedHideAtOnceHidesBeforeThePageIsShown) {
    // The page is opened but not shown, so that the test can walk through the steps of showing it.
    // Only record 1 keeps its relations, so the trace holds just its firings.
    Scene* page = OpenPage({PlainNode(10), PlainNode(11)},
                           {HideShowRecord(1, "hide", 0, {10}, {{"autostart", true}}),
                            HideShowRecord(2, "hideAndShow", 0, {11}, {{"autostart", true}, {"relations", L({})}}),
                            HideShowRecord(3, "hide", 0.5f, {10, 11}, {{"autostart", true}, {"relations", L({})}})},
                           {"Start", "Complete", "Stop"}, false);
    ASSERT_TRUE(page);
    for (int pass = 0; pass < 2; ++pass) {
        page->PreparePlaying();
        EXPECT_TRUE(N(10)->Visible()) << "the record's look after the reset, pass " << pass;
        page->entity()->SetActive(true);
        // AwakeActions changes the look only; the exits wait for StartPlaying. Here the toggle
        // makes node 11 invisible, unlike a toggle at once through Start, which leaves a shown
        // node visible with opacity 0.
        page->AwakeActions();
        EXPECT_FALSE(N(10)->Visible()) << "hidden before the transition, pass " << pass;
        EXPECT_FALSE(N(11)->Visible()) << "a toggle at once flips it, pass " << pass;
        EXPECT_EQ(trace.Take(), "") << "nothing fires before the page starts";
        page->StartPlaying();
        EXPECT_EQ(trace.Take(), "Start>In, Complete>In") << pass;
        page->StopPlaying();
    }
}

TEST_F(AppearanceActionsTest, StopHaltsAFadeAndOutsideAFadeDoesNothing) {
    ASSERT_TRUE(OpenPage({PlainNode(10)}, {HideShowRecord(1, "hide", 0.5f, {10})}));
    auto* action = Action<HideShowAction>(1);
    action->InvokeMethod("Stop");
    EXPECT_EQ(trace.Take(), "") << "not fading: no Stop exit";

    action->Start();
    Seconds(0.25f);
    const float halfWay = N(10)->Opacity();
    // "Off" stops just as "Stop" does, and the Stop exit fires this time because a fade is
    // running. The opacity was read before this call, so the later comparison also shows that
    // stopping does not jump to either end.
    action->InvokeMethod("Off");
    EXPECT_EQ(trace.Take(), "Start>In, Stop>In");
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(N(10)->Opacity(), halfWay) << "the fade stays where it was stopped";
    EXPECT_TRUE(N(10)->Visible());
    EXPECT_EQ(trace.Take(), "") << "a stopped fade never completes";
}

TEST_F(AppearanceActionsTest, AHideShowWithTimeAndNothingToFadeStillCompletes) {
    // The second names an id that is no node: its target list ends up empty.
    ASSERT_TRUE(OpenPage({PlainNode(10)}, {HideShowRecord(1, "show", 0.5f, {}),
                                           HideShowRecord(2, "hide", 0.5f, {4242}, {{"relations", L({Relation(kSinkBase + 1, "Complete", "Two")})}})}));
    // With an empty list there is no fade whose end could report completion, so the action
    // completes within Start although its time is 0.5 s.
    Action<HideShowAction>(1)->Start();
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
    // This action has only a Complete relation, so its start leaves no trace, and the entry "Two"
    // tells its completion from that of the first action.
    Action<HideShowAction>(2)->Start();
    EXPECT_EQ(trace.Take(), "Complete>Two");
}

TEST_F(AppearanceActionsTest, AHideShowOfSeveralNodesCompletesOnceWhenTheLastFadeEnds) {
    ASSERT_TRUE(OpenPage({PlainNode(10), PlainNode(11, {3, 0, 0}, false)}, {HideShowRecord(1, "hideAndShow", 0.5f, {10, 11})}));
    auto* action = Action<HideShowAction>(1);
    // Node 10 goes out and node 11 comes in. The restart at 0.3 s turns both round and begins a
    // full 0.5 s again, so nothing has completed at 0.6 s, and at 0.9 s there is one completion
    // for the two nodes.
    action->Start();
    Seconds(0.3f);
    action->Start();  // a restart stops the running fades, which never count
    Seconds(0.3f);
    EXPECT_EQ(trace.Take(), "Start>In, Start>In");
    EXPECT_TRUE(action->isPlaying);
    Seconds(0.3f);
    EXPECT_EQ(trace.Take(), "Complete>In");
    EXPECT_FALSE(N(11)->Visible()) << "came back in, then went out again";
    EXPECT_TRUE(N(10)->Visible());
    EXPECT_FLOAT_EQ(N(10)->Opacity(), 1.0f);
}

TEST_F(AppearanceActionsTest, AFadeHoldsWhileAPopupCoversThePageAndEndsWithThePage) {
    Scene* page = OpenPage({PlainNode(10)}, {HideShowRecord(1, "hide", 0.5f, {10})});
    ASSERT_TRUE(page);
    auto* action = Action<HideShowAction>(1);
    action->Start();
    Seconds(0.1f);
    page->SetPaused(true);
    const float held = N(10)->Opacity();
    // Longer than the whole fade, so a fade that ignored the pause would have ended. About 0.4 s
    // of it remain, which the 0.5 s after the pause cover.
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(N(10)->Opacity(), held);
    page->SetPaused(false);
    Seconds(0.5f);
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");

    // Started while covered: starts held.
    action->Start();
    page->SetPaused(true);
    action->Start();
    Seconds(1.0f);
    EXPECT_EQ(trace.Take(), "Start>In, Start>In");
    // StopPlaying ends the fade for good, so lifting the pause afterwards does not wake it.
    // Neither Complete nor Stop fires.
    page->StopPlaying();
    page->SetPaused(false);
    Seconds(1.0f);
    EXPECT_EQ(trace.Take(), "") << "leaving the page ends the fade without completing";
    EXPECT_FALSE(action->isPlaying);
}

TEST_F(AppearanceActionsTest, AnotherFadeOnTheSameNodeTakesItOver) {
    ASSERT_TRUE(OpenPage({PlainNode(10)}, {HideShowRecord(1, "hide", 0.5f, {10}),
                                           HideShowRecord(2, "show", 0.5f, {10}, {{"relations", L({Relation(kSinkBase + 1, "Complete", "Show")})}})}));
    Action<HideShowAction>(1)->Start();
    Seconds(0.25f);
    // The hide would have ended 0.25 s from here, so the wait of 0.6 s covers both that moment and
    // the end of the show. The entry "Show" tells this completion from one by the hide.
    Action<HideShowAction>(2)->Start();
    Seconds(0.6f);
    EXPECT_EQ(trace.Take(), "Start>In, Complete>Show") << "the hide was stopped and never completes";
    EXPECT_TRUE(N(10)->Visible());
    EXPECT_FLOAT_EQ(N(10)->Opacity(), 1.0f);
}

// --- Particles ---

Value EmitterNode(int id, Value particles) { return NodeRec(id, T({{"particles", particles}})); }
Value ParticleRecord(int id, int object, float time, const std::vector<std::pair<Value, Value>>& more = {}) {
    return ObjectActionRecord("Particle", id, object, time, more);
}

TEST_F(AppearanceActionsTest, AParticleActionPlaysForItsTimeAndCompletes) {
    ASSERT_TRUE(OpenPage({EmitterNode(10, T({{"rate", 10.0f}}))}, {ParticleRecord(1, 10, 1.0f)}));
    ParticlesComponent* particles = N(10)->particlesComponent;
    ASSERT_TRUE(particles);
    Action<ParticlesAction>(1)->Start();
    EXPECT_EQ(trace.Take(), "Start>In");
    EXPECT_TRUE(particles->playing);
    Seconds(0.5f);
    EXPECT_GT(particles->particleSystem->particleCount(), 0);
    Seconds(0.6f);
    EXPECT_EQ(trace.Take(), "Complete>In");
    EXPECT_FALSE(particles->playing);
}

TEST_F(AppearanceActionsTest, ContinuousParticlesRunUntilStoppedOrPaused) {
    for (const char* entry : {"Stop", "Pause"}) {
        Fresh();
        ASSERT_TRUE(OpenPage({EmitterNode(10, T({{"rate", 10.0f}}))}, {ParticleRecord(1, 10, 0)}));
        ParticlesComponent* particles = N(10)->particlesComponent;
        auto* action = Action<ParticlesAction>(1);
        action->Start();
        // A time of 0 means running on here, whereas a HideShow with time 0 completes at once.
        Seconds(3.0f);
        EXPECT_EQ(trace.Take(), "Start>In") << "no completion without a time";
        EXPECT_TRUE(particles->playing);
        // The two entries leave by different exits, "Stop" through Stop and "Pause" through
        // Complete, but both end the emitter's playing.
        action->InvokeMethod(entry);
        EXPECT_EQ(trace.Take(), std::string(entry) == "Stop" ? "Stop>In" : "Complete>In") << entry;
        EXPECT_FALSE(particles->playing) << entry;
    }
}

TEST_F(AppearanceActionsTest, ParticleTimersHoldWhileAPopupCoversThePage) {
    Scene* page = OpenPage({EmitterNode(10, T({{"rate", 10.0f}}))}, {ParticleRecord(1, 10, 1.0f)});
    ASSERT_TRUE(page);
    Action<ParticlesAction>(1)->Start();
    Seconds(0.5f);
    page->SetPaused(true);
    // Only unpaused time counts: 0.5 s before and 0.6 s after make 1.1 s, past the action's 1 s,
    // while these 2 s add nothing.
    Seconds(2.0f);
    EXPECT_EQ(trace.Take(), "Start>In");
    page->SetPaused(false);
    Seconds(0.6f);
    EXPECT_EQ(trace.Take(), "Complete>In");
}

TEST_F(AppearanceActionsTest, BurstsCompleteAfterTheLastShot) {
    ASSERT_TRUE(OpenPage({EmitterNode(10, T({{"shots", true}, {"rate", 1.0f}, {"count", 2}, {"life_time", V2(1, 1)}}))},
                         {ParticleRecord(1, 10, 2.5f)}));
    Action<ParticlesAction>(1)->Start();
    EXPECT_EQ(trace.Take(), "Start>In");
    // The wait goes past the action's 2.5 s and the 1 s life of its particles. A single Complete
    // in all that time shows that the separate shots do not report an end one by one.
    Seconds(4.0f);
    EXPECT_EQ(trace.Take(), "Complete>In");
}

TEST_F(AppearanceActionsTest, AParticleActionOnANodeWithoutParticlesOnlyStarts) {
    // Action 1 finds a node without an emitter, action 2 no node at all. The second has no
    // relations, so its calls only have to get through without a target.
    ASSERT_TRUE(OpenPage({PlainNode(10)}, {ParticleRecord(1, 10, 1.0f), ParticleRecord(2, 4242, 1.0f, {{"relations", L({})}})}));
    auto* action = Action<ParticlesAction>(1);
    action->Start();
    action->InvokeMethod("Pause");
    Seconds(1.5f);
    EXPECT_EQ(trace.Take(), "Start>In") << "no particles: nothing to pause or complete";
    Action<ParticlesAction>(2)->Start();
    Action<ParticlesAction>(2)->Pause();
    Action<ParticlesAction>(2)->Stop();
    EXPECT_EQ(trace.Take(), "");
}

TEST_F(AppearanceActionsTest, AnAutoStartedEmitterIsWarmBeforeThePageIsShown) {
    Scene* page = OpenPage({EmitterNode(10, T({{"rate", 10.0f}, {"prewarm", true}, {"life_time", V2(1, 3)}})),
                            EmitterNode(11, T({{"rate", 10.0f}, {"prewarm", true}, {"life_time", V2(1, 3)}}))},
                           {ParticleRecord(1, 10, 0, {{"autostart", true}}), ParticleRecord(2, 11, 0, {{"relations", L({})}})},
                           {"Start", "Complete", "Stop"}, false);
    ASSERT_TRUE(page);
    page->PreparePlaying();
    page->entity()->SetActive(true);
    page->AwakeActions();
    // The test runs no frame between these steps, so the particles come from warming up. At rate
    // 10 and lives of 1 to 3 s, about 10 * 2 = 20 are alive once emission is steady; 15 leaves
    // room for chance.
    EXPECT_GT(N(10)->particlesComponent->particleSystem->particleCount(), 15);
    EXPECT_EQ(N(11)->particlesComponent->particleSystem->particleCount(), 0) << "not auto-started: not warmed";
}

// --- Glow ---

Value GlowNode(int id) { return NodeRec(id, T({{"glow_mesh", QuadMesh(2, 2, "pic")}})); }
Value GlowRecord(int id, int object, float time, const std::vector<std::pair<Value, Value>>& more = {}) {
    return ObjectActionRecord("Glow", id, object, time, more);
}

TEST_F(AppearanceActionsTest, GlowRecordsReadTheirKeysAndACopyTakesThem) {
    struct Case {
        const char* name;
        std::vector<std::pair<Value, Value>> keys;
        engine::Vector2 size, opacity, center, power;
        float interval;
        bool loop, pingPong;
        Tween::EaseType ease;
    };
    // The 5000 is cut to 1000, and a record without "power" gets the lower bound for both ends.
    // "easeIn" and "Circ" join to easeInCirc, while an unknown function gives linear and leaves
    // the other keys as read.
    const std::vector<Case> cases = {
        {"defaults", {}, {0, 0}, {1, 1}, {0, 0}, {0.0001f, 0.0001f}, 0, false, false, Tween::EaseType::linear},
        {"every key",
         {{"size", V2(1, 2)}, {"opacity", V2(0, 0.5f)}, {"center", V2(3, 4)}, {"power", V2(2, 5000)}, {"interval", F(2)},
          {"loop", true}, {"ping_pong", true}, {"ease_type", "easeIn"}, {"ease_function", "Circ"}},
         {1, 2}, {0, 0.5f}, {3, 4}, {2, 1000}, 2, true, true, Tween::EaseType::easeInCirc},
        {"an unknown ease keeps the rest", {{"ease_type", "easeIn"}, {"ease_function", "Glitter"}, {"size", V2(5, 6)}},
         {5, 6}, {1, 1}, {0, 0}, {0.0001f, 0.0001f}, 0, false, false, Tween::EaseType::linear},
    };
    for (const Case& c : cases) {
        auto made = ViziVuzuza::Actions::ActionFactory::Create("Glow");
        auto* glow = dynamic_cast<GlowAction*>(made.get());
        ASSERT_TRUE(glow);
        glow->Initialize(*GlowRecord(1, 10, 1, c.keys).AsTable());
        GlowAction copy;
        copy.Initialize(*glow);
        for (const GlowAction* a : {static_cast<const GlowAction*>(glow), static_cast<const GlowAction*>(&copy)}) {
            EXPECT_EQ(a->size, c.size) << c.name;
            EXPECT_EQ(a->opacity, c.opacity) << c.name;
            EXPECT_EQ(a->center, c.center) << c.name;
            EXPECT_EQ(a->power, c.power) << c.name << ": clamped to 0.0001 .. 1000";
            EXPECT_FLOAT_EQ(a->interval, c.interval) << c.name;
            EXPECT_EQ(a->loop, c.loop) << c.name;
            EXPECT_EQ(a->pingPong, c.pingPong) << c.name;
            EXPECT_EQ(a->easeType, c.ease) << c.name;
        }
    }
}

class GlowTest : public AppearanceActionsTest {
protected:
    // The picture is put in place before the page opens, because the quad of the record names it.
    // The result is null when the page fails to open or the mesh is no glow mesh.
    GlowMeshComponent* OpenGlow(Value record) {
        stub->Put("pic");
        if (!OpenPage({GlowNode(10)}, {record})) return nullptr;
        return dynamic_cast<GlowMeshComponent*>(N(10)->meshComponent);
    }
    // Reads the mesh's own material copies, not the shared materials. -1 stands for having no
    // copies and lies outside the ranges the glows run through.
    float Own(const char* property) {
        auto* glow = dynamic_cast<GlowMeshComponent*>(N(10)->meshComponent);
        return glow->materialsClone.empty() ? -1.0f : glow->materialsClone[0]->GetFloat(property);
    }
};

TEST_F(GlowTest, AGlowRunsFromItsStartToItsEndValuesAndRestsWhenDone) {
    GlowMeshComponent* glow = OpenGlow(GlowRecord(1, 10, 1.0f, {{"size", V2(10, 20)}, {"opacity", V2(0, 1)}, {"center", V2(1, 3)},
                                                               {"power", V2(1, 2)}}));
    ASSERT_TRUE(glow);
    Action<GlowAction>(1)->Start();
    EXPECT_EQ(trace.Take(), "Start>In");
    ASSERT_FALSE(glow->materialsClone.empty()) << "drawn on the mesh's own copies";
    Seconds(0.5f);
    // The ease is linear, so half way each value is the mean of its pair, for the size (10 + 20) /
    // 2 = 15. The tolerances allow for a frame more or less: one sixtieth of a second moves the
    // size by about 0.17.
    EXPECT_NEAR(Own("_Size"), 15.0f, 0.5f);
    EXPECT_NEAR(Own("_Opacity"), 0.5f, 0.05f);
    EXPECT_NEAR(Own("_Center"), 2.0f, 0.1f);
    EXPECT_NEAR(Own("_Pow"), 1.5f, 0.05f);
    EXPECT_FLOAT_EQ(glow->materials[0]->GetFloat("_Size"), GlowMeshComponent::kRestSize) << "the shared material is left alone";
    Seconds(0.6f);
    EXPECT_EQ(trace.Take(), "Complete>In");
    EXPECT_FLOAT_EQ(Own("_Size"), GlowMeshComponent::kRestSize) << "at rest once complete";
    EXPECT_FLOAT_EQ(Own("_Pow"), GlowMeshComponent::kRestPow);
}

TEST_F(GlowTest, APingPongGlowGoesThereAndBackAlongItsEase) {
    ASSERT_TRUE(OpenGlow(GlowRecord(1, 10, 0.5f, {{"size", V2(0, 10)}, {"ping_pong", true}, {"ease_type", "easeOut"},
                                                  {"ease_function", "Bounce"}})));
    Action<GlowAction>(1)->Start();
    float highest = 0;
    // Forty frames are about 0.67 s, which covers the turn at 0.5 s but not the end at 1 s. The
    // maximum is kept because the value falls again after the turn.
    for (int i = 0; i < 40; ++i) {
        Frame();
        highest = std::max(highest, Own("_Size"));
    }
    EXPECT_LE(highest, 10.0f);
    EXPECT_GT(highest, 9.9f);
    EXPECT_EQ(trace.Take(), "Start>In");
    Seconds(0.5f);
    EXPECT_EQ(trace.Take(), "Complete>In") << "there and back in twice its time";
}

TEST_F(GlowTest, ALoopingGlowPausesBetweenRunsAndNeverCompletes) {
    ASSERT_TRUE(OpenGlow(GlowRecord(1, 10, 0.5f, {{"size", V2(0, 10)}, {"loop", true}, {"interval", F(1.0f)}})));
    auto* action = Action<GlowAction>(1);
    // Each round lasts 1.5 s, a run of 0.5 s and a pause of 1 s. The checks fall at 0.6 s and 1.3
    // s, inside the first pause, and at 1.7 s, which is 0.2 s into the second run.
    action->Start();
    Seconds(0.6f);
    EXPECT_NEAR(Own("_Size"), 10.0f, 1e-3f) << "the run's end holds through the pause";
    EXPECT_TRUE(action->tween) << "the pause";
    Seconds(0.7f);
    EXPECT_NEAR(Own("_Size"), 10.0f, 1e-3f) << "still pausing";
    Seconds(0.4f);
    EXPECT_LT(Own("_Size"), 10.0f) << "the second run has begun";
    Seconds(3.0f);
    EXPECT_EQ(trace.Take(), "Start>In");

    // A start during a run puts the glow at rest and starts it over.
    Seconds(0.1f);
    // About 4.8 s have passed and the fourth run lasts from 4.5 s to 5 s, so this start falls
    // inside a run. The size drops to 0, the first value of a run; after Stop it is the rest size
    // instead.
    action->Start();
    EXPECT_FLOAT_EQ(Own("_Size"), 0.0f);
    action->Stop();
    EXPECT_EQ(trace.Take(), "Start>In, Stop>In");
    EXPECT_FLOAT_EQ(Own("_Size"), GlowMeshComponent::kRestSize);
    EXPECT_FALSE(action->tween);
}

TEST_F(GlowTest, AGlowHoldsWhileAPopupCoversThePage) {
    ASSERT_TRUE(OpenGlow(GlowRecord(1, 10, 0.5f, {{"size", V2(0, 10)}})));
    Scene* page = player->project->references.GetScene(kPage);
    Action<GlowAction>(1)->Start();
    Seconds(0.2f);
    page->SetPaused(true);
    const float held = Own("_Size");
    // Twice the length of the whole glow, so it would have ended if time still counted. The 0.3 s
    // left run out after the pause.
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(Own("_Size"), held);
    page->SetPaused(false);
    Seconds(0.5f);
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
}

TEST_F(GlowTest, AGlowOnAPlainNodeOnlyStarts) {
    ASSERT_TRUE(OpenPage({PlainNode(10), GlowNode(11)},
                         {GlowRecord(1, 10, 0.2f), GlowRecord(2, 11, 0, {{"loop", true}, {"relations", L({Relation(kSinkBase + 1, "Complete", "Two")})}})}));
    Action<GlowAction>(1)->Start();
    Seconds(0.5f);
    EXPECT_EQ(trace.Take(), "Start>In");
    // With no length and no interval, runs that kept repeating would follow each other without
    // end. A completion would show as "Complete>Two", the only relation this action has.
    Action<GlowAction>(2)->Start();
    Seconds(0.2f);
    EXPECT_EQ(trace.Take(), "") << "a looping glow of no length neither spins nor completes";
}

}  // namespace
