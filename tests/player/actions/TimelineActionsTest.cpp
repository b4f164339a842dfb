/*
 * Checks how timeline actions play frame animations and keyframe tracks, and how a panel of
 * buttons steers a timeline. Pages are built from records in memory, actions are started through
 * their named entries, and time moves by hand through the tween clock, so an expected frame or
 * position belongs to an exact number of steps. The exits of the actions reach trace action 90,
 * whose text is compared along with what the target nodes show. The panel tests build on the same
 * fixture and call the handlers of the controls directly. The closest-point calculation is tested
 * on its own, without a page.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "player/actions/Math.h"
#include "player/actions/TimelineAction.h"
#include "player/actions/TimelineControlsAction.h"
#include "player/components/TimelineComponent.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using ViziVuzuza::Actions::BaseAction;
using ViziVuzuza::Actions::TimelineAction;
using ViziVuzuza::Actions::TimelineControlsAction;
using ViziVuzuza::Components::TimelineComponent;

Value Key(const char* ease, Value time, Value value) { return L({ease, time, value}); }
// Two keys between which the value changes at a steady rate: Linear(0, 0, 4, 40) gains 10 a second
// and so stands at 30 after 3 s.
Value Linear(float t0, float v0, float t1, float v1) { return L({Key("Power0.easeNone", F(t0), F(v0)), Key("None", F(t1), F(v1))}); }
// The components of a node holding keyframe tracks of one channel on the target node.
Value Tracks(int target, const char* channel, Value keys) {
    // The outer "timeline" is the component and the inner one its tracks, stored by target node id
    // and then by channel. The node that holds the tracks need not be the one they move.
    return T({{"timeline", T({{"timeline", T({{target, T({{channel, keys}})}})}})}});
}
// The key must be one that PutAnimation has stored, since the node refers to the animation by that
// name alone.
Value Swf(const char* key) { return T({{"timeline", T({{"swf", key}})}}); }
Value Mesh1x1() { return T({{"mesh", T({{"width", 1.0f}, {"height", 1.0f}})}}); }
// Children keep the order they are given in, which the panel set-up relies on when it picks one by
// index. Without children no "nodes" key is written.
Value Named(int id, const char* name, Value components, std::initializer_list<Value> children = {}) {
    Value n = NodeRec(id, components);
    n.AsTable()->Set("name", name);
    if (children.size()) n.AsTable()->Set("nodes", L(children));
    return n;
}

class TimelineActionsTest : public ComponentFixture {
protected:
    // Frame animation records in memory under their keys.
    void PutAnimation(const char* key, int frames, float frameRate) {
        // The resource is marked as loaded and referenced by hand because no file stands behind
        // it. Its length is frames divided by frame rate, so 24 frames at 12 last 2 s. The tests
        // call this before Page, so the key is there when the nodes are built.
        auto resource = std::make_shared<ViziVuzuza::AssetsManager::Resource>();
        resource->key = key;
        resource->type = ViziVuzuza::AssetsManager::Type::Binary;
        resource->objectData = T({{"frames", frames}, {"frameRate", F(frameRate)}, {"characters", L({})}});
        resource->loaded = true;
        resource->referenceCount = 1;
        stub->assets->resources[key] = resource;
    }
    // A page of the given nodes and actions, shown; the trace action 90 listens to every exit of
    // the actions listed in `traced`.
    Scene* Page(std::initializer_list<Value> nodes, std::initializer_list<Value> actions) {
        Project* project = Open(Book({SceneRec(100, "scene2d", {{"nodes", L(nodes)}, {"actions", L(actions)}}),
                                      SceneRec(900, "scene2d")}));
        if (!project) return nullptr;
        Scene* page = project->scenes[0];
        // The listener goes in before the page is shown, under the id that the relations made by
        // Action point to.
        AddAction(page, 90, "seen");
        Show(page);
        // Drops whatever showing the page has traced, so a test begins with an empty trace.
        trace.Take();
        return page;
    }
    static Value Action(int id, const char* type, int object, std::initializer_list<std::pair<Value, Value>> keys = {}) {
        // Each exit enters action 90 under a label with the action's own id, so the trace tells
        // several actions apart: "seen>51 Complete" came from action 51. There is no autostart
        // key, so playback waits for an explicit Start.
        Value a = T({{"id", id},
                     {"type", type},
                     {"object", object},
                     {"relations", L({Relation(90, "Start", (std::to_string(id) + " Start").c_str()),
                                      Relation(90, "Complete", (std::to_string(id) + " Complete").c_str()),
                                      Relation(90, "Stop", (std::to_string(id) + " Stop").c_str())})}});
        // The given keys are set last, so they can replace the defaults, the relations included.
        for (const auto& [k, v] : keys) a.AsTable()->Set(k, v);
        return a;
    }
    BaseAction* A(int id) { return player->project->references.GetAction(id); }
    TimelineComponent* TL(int nodeId) {
        Node* n = N(nodeId);
        return n ? n->entity()->GetBehaviour<TimelineComponent>() : nullptr;
    }
    engine::Transform& Tr(int id) { return N(id)->entity()->transform(); }
    // One step of the tween clock: it shows the progress reached, then advances.
    static void Tick(float seconds) { Tween::Step(seconds, seconds); }
};

TEST_F(TimelineActionsTest, FrameRangesPlayTheirFramesInOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<Value, Value>> keys;
        float tick;
        std::vector<int> frames;  // shown after each tick, the last one completing
    };
    // The first tick shows time 0, so a 2 s range in 0.25 s steps needs nine ticks, and the last
    // one shows frame 23, the highest there is. In 0.2 s an animation at 12 a second moves 2.4
    // frames: going up from 2 it passes 4.4, 6.8 and 9.2, shown as 4, 6 and 9; going down from 10
    // it passes 7.6, 5.2 and 2.8, shown as 8, 6 and 3.
    const Case cases[] = {
        {"the whole animation: 24 frames at 12 a second over 2 s", {}, 0.25f, {0, 3, 6, 9, 12, 15, 18, 21, 23}},
        {"10 down to 2", {{"from", 10}, {"to", 2}}, 0.2f, {10, 8, 6, 3, 2}},
        {"2 up to 10", {{"from", 2}, {"to", 10}}, 0.2f, {2, 4, 6, 9, 10}},
        {"twice the speed", {{"speed", F(2)}}, 0.25f, {0, 6, 12, 18, 23}},
        {"a negative end is frame 0", {{"from", 5}, {"to", -3}}, 0.25f, {5, 3, 0}},
    };
    for (const Case& c : cases) {
        // Each case builds its page with the same ids 1 and 50, so it starts over and stores the
        // animation again.
        Fresh();
        PutAnimation("anim", 24, 12);
        Value action = Action(50, "TimeLine", 1);
        for (const auto& [k, v] : c.keys) action.AsTable()->Set(k, v);
        Scene* shown = Page({NodeRec(1, Swf("anim"))}, {action});
        ASSERT_TRUE(shown) << c.name;
        A(50)->InvokeMethod("Start");
        // Start is traced before the first tick, so the exit fires within the call itself.
        EXPECT_EQ(trace.Take(), "seen>50 Start") << c.name;
        std::vector<int> frames;
        // The expected list also sets the number of ticks, so Complete has to arrive by the tick
        // that shows the last frame.
        for (size_t i = 0; i < c.frames.size(); ++i) {
            Tick(c.tick);
            frames.push_back(TL(1)->CurrentFrame());
        }
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(trace.Take(), "seen>50 Complete") << c.name << " after the last frame";
        EXPECT_FALSE(static_cast<TimelineAction*>(A(50))->isPlaying) << c.name;
    }
}

TEST_F(TimelineActionsTest, KeyframeRangesAreWholeSecondsPlayedForwards) {
    struct Case {
        const char* name;
        std::vector<std::pair<Value, Value>> keys;
        std::vector<float> x;  // node 2's x after each 1 s tick
    };
    // The tracks gain 10 a second up to 55 at 5.5 s. Swapped ends are put in order, so 5 to 1
    // begins at 10. The length rounds up to 6 s, where the last key's 55 still holds. An end of 90
    // is cut to those 6 s, which gives 40, 50, 55. A fractional "from" falls back to 0 while the
    // whole "to" still counts.
    const Case cases[] = {
        {"5 to 1 plays 1 s to 5 s", {{"from", 5}, {"to", 1}}, {10, 20, 30, 40, 50}},
        {"the whole tracks, rounded up to 6 s", {}, {0, 10, 20, 30, 40, 50, 55}},
        {"an end past the tracks stops at their end", {{"from", 4}, {"to", 90}}, {40, 50, 55}},
        {"a fractional number counts as absent", {{"from", F(2.5f)}, {"to", 1}}, {0, 10}},
    };
    for (const Case& c : cases) {
        Fresh();
        Value action = Action(50, "TimeLine", 1);
        for (const auto& [k, v] : c.keys) action.AsTable()->Set(k, v);
        Scene* shown = Page({NodeRec(1, Tracks(2, "position.x", Linear(0, 0, 5.5f, 55))),
                          NodeRec(2, T({}))},
                         {action});
        ASSERT_TRUE(shown)
            << c.name;
        A(50)->InvokeMethod("Start");
        trace.Take();
        std::vector<float> seen;
        for (size_t i = 0; i < c.x.size(); ++i) {
            Tick(1);
            // Rounded to hundredths, so the list can be compared exactly despite float error.
            seen.push_back(std::round(Tr(2).localPosition().x * 100) / 100);
        }
        EXPECT_EQ(seen, c.x) << c.name;
        EXPECT_EQ(trace.Take(), "seen>50 Complete") << c.name;
    }
}

TEST_F(TimelineActionsTest, LoopingNeverCompletesAndPingPongComesBackOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<Value, Value>> keys;
        std::vector<int> frames;
        bool completes;
    };
    // Four frames last 1 s here, so a 0.5 s tick moves two: 0, 2, then the last frame, 3. The way
    // back starts on a tick of its own, which is why 3 appears twice in a row, and a looped
    // ping-pong shows 0 twice for the same reason.
    const Case cases[] = {
        {"loop", {{"loop", true}}, {0, 2, 3, 0, 2, 3, 0, 2}, false},
        {"ping-pong", {{"pingpong", true}}, {0, 2, 3, 3, 2, 0}, true},
        {"ping-pong looped", {{"pingpong", true}, {"loop", true}}, {0, 2, 3, 3, 2, 0, 0, 2, 3}, false},
    };
    for (const Case& c : cases) {
        Fresh();
        PutAnimation("anim", 4, 4);  // 1 s
        Value action = Action(50, "TimeLine", 1);
        for (const auto& [k, v] : c.keys) action.AsTable()->Set(k, v);
        Scene* shown = Page({NodeRec(1, Swf("anim"))}, {action});
        ASSERT_TRUE(shown) << c.name;
        A(50)->InvokeMethod("Start");
        trace.Take();
        std::vector<int> frames;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            Tick(0.5f);
            frames.push_back(TL(1)->CurrentFrame());
        }
        EXPECT_EQ(frames, c.frames) << c.name;
        // For the looped cases the empty text is the check: the ticks run past at least one full
        // pass without a Complete.
        EXPECT_EQ(trace.Take(), c.completes ? "seen>50 Complete" : "") << c.name;
    }
}

TEST_F(TimelineActionsTest, ARangeOfNoLengthStartsThenCompletes) {
    // The range is empty, yet the one tick must still place node 2 at the 3 s mark, x 30, before
    // the action counts as complete.
    Scene* shown = Page({NodeRec(1, Tracks(2, "position.x", Linear(0, 0, 4, 40))), NodeRec(2, T({}))},
                        {Action(50, "TimeLine", 1, {{"from", 3}, {"to", 3}})});
    ASSERT_TRUE(shown);
    A(50)->InvokeMethod("Start");
    Tick(0.25f);
    EXPECT_EQ(trace.Take(), "seen>50 Start, seen>50 Complete");
    EXPECT_FLOAT_EQ(Tr(2).localPosition().x, 30);
}

TEST_F(TimelineActionsTest, AStartRelationThatRestartsTheActionLeavesOnePlayback) {
    PutAnimation("anim", 24, 12);
    Value action = Action(50, "TimeLine", 1);
    action.AsTable()->Set("relations", L({Relation(90, "Start", "again"), Relation(90, "Complete", "done")}));
    Scene* shown = Page({NodeRec(1, Swf("anim"))}, {action});
    ASSERT_TRUE(shown);
    auto* seen = static_cast<TraceAction*>(A(90));
    int restarts = 0;
    seen->onEntry = [&](std::string_view entry) {
        // Start is entered again from inside its own Start exit. The counter lets that happen
        // once; without it each restart would fire the exit and restart again without end.
        if (entry == "again" && restarts++ == 0) A(50)->InvokeMethod("Start");
    };
    A(50)->InvokeMethod("Start");
    // The 3 s of ticks outlast the 2 s animation. A playback left over from the first Start would
    // show as a second "done".
    for (int i = 0; i < 12; ++i) Tick(0.25f);
    EXPECT_EQ(trace.Take(), "seen>again, seen>again, seen>done");
}

TEST_F(TimelineActionsTest, StopEndsPlaybackWhereItIsAndFiresStop) {
    PutAnimation("anim", 24, 12);
    Scene* shown = Page({NodeRec(1, Swf("anim"))}, {Action(50, "TimeLine", 1)});
        ASSERT_TRUE(shown);
    A(50)->InvokeMethod("Start");
    Tick(0.25f);
    Tick(0.25f);
    A(50)->InvokeMethod("Stop");
    EXPECT_EQ(trace.Take(), "seen>50 Start, seen>50 Stop");
    // Another 3 s would be enough to finish the animation, so a tween that survived Stop would
    // change the frame or fire Complete.
    for (int i = 0; i < 12; ++i) Tick(0.25f);
    EXPECT_EQ(TL(1)->CurrentFrame(), 3) << "keeps the frame reached";
    EXPECT_EQ(trace.Take(), "") << "never completes once stopped";
}

TEST_F(TimelineActionsTest, StartingStopsAnotherPlayingOnTheSameNodeOnly) {
    PutAnimation("anim", 24, 12);
    // Actions 50 and 51 share node 1, while 52 plays on node 4 and must not be disturbed. The
    // range from 20 to 23 lasts 0.25 s against 2 s for the whole animation, so 51 completes before
    // 52.
    Scene* shown = Page({NodeRec(1, Swf("anim")), NodeRec(4, Swf("anim"))},
                     {Action(50, "TimeLine", 1), Action(51, "TimeLine", 1, {{"from", 20}, {"to", 23}}), Action(52, "TimeLine", 4)});
        ASSERT_TRUE(shown);
    A(50)->InvokeMethod("Start");
    A(52)->InvokeMethod("Start");
    A(51)->InvokeMethod("Start");
    auto* first = static_cast<TimelineAction*>(A(50));
    EXPECT_FALSE(first->isPlaying);
    // The tween has to be gone as well as the flag, since a tween still running could go on
    // changing the node.
    EXPECT_FALSE(first->tween);
    EXPECT_TRUE(static_cast<TimelineAction*>(A(51))->isPlaying);
    EXPECT_TRUE(static_cast<TimelineAction*>(A(52))->isPlaying);
    trace.Take();
    for (int i = 0; i < 12; ++i) Tick(0.25f);
    EXPECT_EQ(trace.Take(), "seen>51 Complete, seen>52 Complete") << "the stopped one never completes";
}

TEST_F(TimelineActionsTest, NothingToPlayStillFiresStartAndNeverCompletes) {
    PutAnimation("still", 24, 0);
    // Four ways to have nothing to play: a node without a timeline, a timeline without content, an
    // animation with a frame rate of 0, and a node id, 77, that the page does not hold.
    Scene* shown = Page({NodeRec(1, T({})), NodeRec(2, T({{"timeline", T({})}})), NodeRec(3, Swf("still"))},
                     {Action(50, "TimeLine", 1), Action(51, "TimeLine", 2), Action(52, "TimeLine", 3), Action(53, "TimeLine", 77)});
        ASSERT_TRUE(shown);
    for (int id : {50, 51, 52, 53}) {
        A(id)->InvokeMethod("Start");
        EXPECT_EQ(trace.Take(), "seen>" + std::to_string(id) + " Start");
        EXPECT_FALSE(static_cast<TimelineAction*>(A(id))->tween) << id;
    }
    for (int i = 0; i < 12; ++i) Tick(0.25f);
    EXPECT_EQ(trace.Take(), "");
}

TEST_F(TimelineActionsTest, APausedPageHoldsThePlayback) {
    PutAnimation("anim", 24, 12);
    Scene* page = Page({NodeRec(1, Swf("anim"))}, {Action(50, "TimeLine", 1)});
    ASSERT_TRUE(page);
    A(50)->InvokeMethod("Start");
    Tick(0.25f);
    Tick(0.25f);
    A(50)->Pause();
    // These ticks would carry the animation on by a second if the pause did not hold it.
    for (int i = 0; i < 4; ++i) Tick(0.25f);
    EXPECT_EQ(TL(1)->CurrentFrame(), 3);
    A(50)->Unpause();
    // The tick before the pause showed 0.25 s and then advanced to 0.5 s, so the first tick
    // afterwards shows frame 6 and no time is lost or skipped.
    Tick(0.25f);
    EXPECT_EQ(TL(1)->CurrentFrame(), 6);
}

TEST_F(TimelineActionsTest, APopupOpenedFromStartHoldsThePlaybackUnderneath) {
    struct Case {
        const char* name;
        bool pausedBefore;   // the page is already covered when the action starts
        bool pauseOnStart;   // the "Start" relation covers it
    };
    // The pause must hold whether it comes while Start is still firing its exit or before the
    // action is started at all.
    const Case cases[] = {{"paused by its Start relation", false, true}, {"started on a paused page", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        PutAnimation("anim", 24, 12);
        Scene* page = Page({NodeRec(1, Swf("anim"))}, {Action(50, "TimeLine", 1)});
        ASSERT_TRUE(page);
        auto* seen = static_cast<TraceAction*>(A(90));
        seen->onEntry = [&](std::string_view entry) {
            // Runs inside the action's Start call, so the page becomes paused before that call has
            // returned.
            if (entry == "50 Start" && c.pauseOnStart) page->SetPaused(true);
        };
        if (c.pausedBefore) page->SetPaused(true);
        A(50)->InvokeMethod("Start");
        // Unpaused, these four ticks would show frames 0, 3, 6 and 9.
        for (int i = 0; i < 4; ++i) Tick(0.25f);
        EXPECT_EQ(TL(1)->CurrentFrame(), 0) << "nothing moves under the popup";
        page->SetPaused(false);
        Tick(0.25f);
        // The first tick after the popup shows frame 0 and the second shows 0.25 s, which is frame
        // 3.
        Tick(0.25f);
        EXPECT_EQ(TL(1)->CurrentFrame(), 3) << "the popup closed: it goes on from where it was held";
        // Searched for the two words that matter instead of compared whole, so other entries do
        // not fail the test.
        const std::string heard = trace.Take();
        EXPECT_NE(heard.find("seen>50 Start"), std::string::npos) << heard;
        EXPECT_EQ(heard.find("Complete"), std::string::npos) << heard;
    }
}

TEST_F(TimelineActionsTest, RecordSettingsAndCopies) {
    struct Case {
        const char* name;
        Value record;
        float speed;
        int from, to;
        bool loop, pingPong;
    };
    // Speed is kept between 0.001 and 100, so 0 becomes 0.001 and 500 becomes 100. Negative frame
    // numbers become 0, the same value as when the keys are absent.
    const Case cases[] = {
        {"defaults", T({}), 1, 0, 0, false, false},
        {"speed 0 is the slowest", T({{"speed", F(0)}}), 0.001f, 0, 0, false, false},
        {"speed 500 is the fastest", T({{"speed", 500}}), 100, 0, 0, false, false},
        {"negative frames are 0", T({{"from", -5}, {"to", -1}}), 1, 0, 0, false, false},
        {"all keys", T({{"from", 3}, {"to", 9}, {"loop", true}, {"pingpong", true}, {"speed", F(0.5f)}}), 0.5f, 3, 9, true, true},
    };
    for (const Case& c : cases) {
        TimelineAction read;
        read.Initialize(*c.record.AsTable());
        TimelineAction copy;
        // The cast picks the Initialize that copies from another action, not the one that reads a
        // record. Both objects then go through the same checks, so a setting missed in copying
        // fails here.
        copy.Initialize(static_cast<const BaseAction&>(read));
        for (const TimelineAction* a : {&read, &copy}) {
            EXPECT_FLOAT_EQ(a->speed, c.speed) << c.name;
            EXPECT_EQ(a->fromFrame, c.from) << c.name;
            EXPECT_EQ(a->toFrame, c.to) << c.name;
            EXPECT_EQ(a->loop, c.loop) << c.name;
            EXPECT_EQ(a->pingPong, c.pingPong) << c.name;
            EXPECT_FALSE(a->isPlaying) << c.name;
        }
    }
}

// --- The player panel ---

class TimelinePanelTest : public TimelineActionsTest {
protected:
    // Node 1 holds 4 s of keyframe tracks on node 2; node 10 is the panel, its bar from x 0 to 8.
    void SetUp() override {
        // The base set-up has to come first, as the page is opened through it.
        TimelineActionsTest::SetUp();
        Value panel = Named(10, "Panel", T({}),
                            {Named(11, "PlayButton", Mesh1x1()), Named(12, "PauseButton", Mesh1x1()),
                             Named(13, "StopButton", Mesh1x1()),
                             Named(14, "ProgressStateMask", T({}),
                                   {Named(15, "ProgressHandler", Mesh1x1()), Named(16, "ProgressButton", Mesh1x1())}),
                             Named(17, "ProgressBar", T({}))});
        panel.AsTable()->Set("timeline_controls", true);
        barRecord = L({V3(0, 0, 0), V3(8, 0, 0)});
        // Index 4 is the fifth child, the ProgressBar with id 17. If the children are reordered,
        // this index has to follow, or the points land on another node.
        panel.AsTable()->Get("nodes")->AsList()->operator[](4).AsTable()->Set("points", barRecord);
        Scene* shown = Page({NodeRec(1, Tracks(2, "position.x", Linear(0, 0, 4, 40))),
                          NodeRec(2, T({})), panel},
                         {Action(60, "TimeLinePlayer", 1)});
        ASSERT_TRUE(shown);
        controls = static_cast<TimelineControlsAction*>(A(60));
        // Start attaches the handlers and sets the button states, so each panel test begins with a
        // started panel that is not yet playing.
        controls->InvokeMethod("Start");
        EXPECT_EQ(trace.Take(), "seen>60 Start");
    }
    // Node 16 is the ProgressButton. The bar's 8 units stand for 4 s, so 2 units of knob travel
    // are 1 s.
    float Knob() { return Tr(16).position().x; }
    // A touch at a world x on the bar (no camera: the screen point is the world point).
    engine::PointerEventData& At(float x) {
        // Hands out the shared member, so a later call overwrites the event that an earlier one
        // returned.
        touch.position = {x, 0};
        return touch;
    }
    TimelineControlsAction* controls = nullptr;
    Value barRecord;
    // An event without a set position, for the buttons, where the tests give no place for the
    // click.
    engine::PointerEventData none;
    engine::PointerEventData touch;
};

TEST_F(TimelinePanelTest, StartWiresTheButtonsAndShowsPlay) {
    for (int id : {11, 12, 13, 15}) EXPECT_EQ(Mesh(id)->ColliderReferenceCount(), 1) << id;
    EXPECT_EQ(Mesh(16)->ColliderReferenceCount(), 3) << "press, drag and release";
    EXPECT_TRUE(N(11)->Visible());
    EXPECT_FALSE(N(12)->Visible());
    controls->InvokeMethod("Stop");
    // Every reference taken by Start must be given back, the three on the knob included; a second
    // Start would otherwise add to what was left.
    for (int id : {11, 12, 13, 15, 16}) EXPECT_EQ(Mesh(id)->ColliderReferenceCount(), 0) << id;
}

TEST_F(TimelinePanelTest, PlayPauseAndStopDriveTheTimelineAndTheKnob) {
    controls->PlayClicked(none);
    EXPECT_TRUE(TL(1)->IsPlaying());
    EXPECT_FALSE(N(11)->Visible());
    EXPECT_TRUE(N(12)->Visible());
    Tick(1);
    Tick(1);
    // Called by hand, since the tween clock alone runs no frame. The two ticks show 0 and then 1
    // s, and Update brings the knob to that time.
    controls->Update();
    EXPECT_FLOAT_EQ(Knob(), 2) << "a quarter of the bar after 1 s of 4";
    controls->PauseClicked(none);
    EXPECT_FALSE(TL(1)->IsPlaying());
    EXPECT_TRUE(N(11)->Visible());
    EXPECT_FALSE(N(12)->Visible());
    // The tick falls into the pause, so the time must stay at the 1 s last shown.
    Tick(1);
    EXPECT_FLOAT_EQ(TL(1)->currentTime, 1);
    controls->StopClicked(none);
    EXPECT_FLOAT_EQ(TL(1)->currentTime, 0);
    EXPECT_FLOAT_EQ(Knob(), 0) << "stop returns the knob to the start";
    EXPECT_TRUE(N(11)->Visible());
}

TEST_F(TimelinePanelTest, PlayingToTheEndShowsPlayAgain) {
    controls->PlayClicked(none);
    // Five ticks show 0 to 4 s and the sixth goes past the end. The buttons must switch back
    // without a call to Update.
    for (int i = 0; i < 6; ++i) Tick(1);
    EXPECT_FALSE(TL(1)->IsPlaying());
    EXPECT_TRUE(N(11)->Visible());
    EXPECT_FALSE(N(12)->Visible());
}

TEST_F(TimelinePanelTest, DraggingTheKnobSeeksAndStopsAtTheEnds) {
    struct Case {
        float touch, knob, time;
    };
    // Touches on the bar turn into time at 2 units a second: 2 gives 1 s and 6 gives 3 s. Those
    // beyond it stop at the nearer end, so -5 gives 0 and 30 gives x 8 and 4 s.
    const Case cases[] = {{2, 2, 1}, {6, 6, 3}, {-5, 0, 0}, {30, 8, 4}};
    // One press opens the drag, and the moves in the loop belong to it until PointerUp.
    controls->PointerDown(At(0));
    for (const Case& c : cases) {
        controls->Drag(At(c.touch));
        EXPECT_FLOAT_EQ(Knob(), c.knob) << c.touch;
        EXPECT_FLOAT_EQ(TL(1)->currentTime, c.time) << c.touch;
    }
    // The drag has to move the animated node too, not just the clock: 4 s at 10 a second is x 40.
    EXPECT_FLOAT_EQ(Tr(2).localPosition().x, 40);
    controls->PointerUp(At(8));
    EXPECT_FALSE(TL(1)->IsPlaying()) << "was not playing before the press";
}

TEST_F(TimelinePanelTest, DraggingWhilePlayingPausesThenResumes) {
    controls->PlayClicked(none);
    Tick(1);
    controls->PointerDown(At(0));
    EXPECT_FALSE(TL(1)->IsPlaying());
    controls->Drag(At(4));
    controls->PointerUp(At(4));
    EXPECT_TRUE(TL(1)->IsPlaying());
    // The first tick after the release shows the point the knob was dropped at, x 4 or 2 s, and
    // only then advances. That is why the time is 2 and not 3.
    Tick(1);
    EXPECT_FLOAT_EQ(TL(1)->currentTime, 2) << "continues from the dropped point";
}

TEST_F(TimelinePanelTest, ClickingTheBarSeeksAndKeepsThePlayState) {
    controls->ClickOnProgress(At(4));
    EXPECT_FLOAT_EQ(Knob(), 4);
    EXPECT_FLOAT_EQ(TL(1)->currentTime, 2);
    EXPECT_FALSE(TL(1)->IsPlaying()) << "a paused timeline stays paused";
    controls->PlayClicked(none);
    controls->ClickOnProgress(At(6));
    EXPECT_TRUE(TL(1)->IsPlaying()) << "a playing timeline continues from the clicked point";
    // As after a drag, the first tick shows the clicked point itself: x 6 is 3 s.
    Tick(1);
    EXPECT_FLOAT_EQ(TL(1)->currentTime, 3);
}

TEST_F(TimelinePanelTest, ABarWithoutLengthOrEndsIgnoresDragsAndClicks) {
    // Three kinds of unusable bar: two equal points, whose zero length gives no scale for time; a
    // single point; and a value that is not a list.
    for (Value points : {L({V3(3, 0, 0), V3(3, 0, 0)}), L({V3(3, 0, 0)}), Value("none")}) {
        // The panel is stopped, given the new points and started again, so that the handlers work
        // with the changed record.
        controls->InvokeMethod("Stop");
        N(17)->data->Set("points", points);
        controls->InvokeMethod("Start");
        // Puts the knob at a place of its own, so that 1 afterwards shows neither the start, the
        // drag nor the click has moved it.
        Tr(16).SetPosition({1, 0, 0});
        controls->PointerDown(At(1));
        controls->Drag(At(6));
        controls->ClickOnProgress(At(6));
        EXPECT_FLOAT_EQ(Knob(), 1);
        EXPECT_FLOAT_EQ(TL(1)->currentTime, 0);
    }
}

TEST(ClosestPointOnLine, StaysOnTheSegment) {
    using engine::Vector3;
    using ViziVuzuza::Misc::Math;
    struct Case {
        Vector3 start, end, point, expected;
    };
    // In turn: a point beside the segment drops onto it at a right angle; one before the start
    // gives the start; one past the end gives the end, whatever its z; an upright segment works
    // like a level one. In the last case start and end are equal, where dividing by the length
    // would have no result, and the start comes back.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {4, 3, 0}, {4, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, {-4, 3, 0}, {0, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, {14, -3, 2}, {10, 0, 0}},
        {{1, 1, 0}, {1, 5, 0}, {0, 3, 0}, {1, 3, 0}},
        {{2, 2, 2}, {2, 2, 2}, {9, 9, 9}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        const Vector3 got = Math::FindClosestPointToLine(c.start, c.end, c.point);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-5f);
    }
}

}  // namespace
