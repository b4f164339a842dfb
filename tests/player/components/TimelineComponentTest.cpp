/*
 * Builds a small book in memory, shows its first page and checks what a timeline component on node
 * 1 does to the nodes below it. Keyed tracks come first: records become tracks, and SetTime or
 * playback then writes positions, angles, scale and opacity, which the tests read back from the
 * nodes. Playback runs on the tween clock and is moved by hand in half-second ticks, so results
 * depend on the number of ticks and not on real time. The later tests drive the same component
 * from a frame animation record kept as a resource, where whole meshes are shown, hidden, placed
 * and stacked frame by frame.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "player/components/TimelineComponent.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using ViziVuzuza::Components::TimelineComponent;

// A key as the converter writes it: [ease name, time, value].
Value Key(const char* ease, Value time, Value value) { return L({ease, time, value}); }

// Opens one page per test, or one per case after Fresh(). Pointers to the component or its nodes
// belong to the page they came from, so the tests fetch them again after each Fresh().
class TimelineComponentTest : public ComponentFixture {
protected:
    // A page whose node 1 carries the timeline record and holds the animated nodes 2 and 3 (node 2
    // at x 7, node 3 drawn) and whatever else is given.
    Scene* Page(Value timeline, std::initializer_list<Value> more = {}, const char* type = "scene2d") {
        // Node 2 starts at x 7, a value used by no key, so an untouched node can be told from one
        // that a track has set to 0. Node 3 has a mesh because the opacity test reads vertex
        // colours.
        std::vector<Value> children = {
            T({{"id", 2}, {"name", "two"}, {"position", Value(DataVector3{7, 0, 0})}}),
            NodeRec(3, T({{"mesh", T({{"width", 1.0f}, {"height", 1.0f}})}})),
        };
        for (const Value& m : more) children.push_back(m);
        auto list = std::make_shared<ArrayList>();
        for (const Value& c : children) list->Add(c);
        // This is the same table that goes into the book below, not a copy, so a test can see what
        // building the component removed from it.
        record = timeline.AsTable();
        Value holder = T({{"id", 1}, {"components", T({{"timeline", timeline}})}, {"nodes", Value(list)}});
        Project* project = Open(Book({SceneRec(100, type, {{"nodes", L({holder})}}), SceneRec(900, "scene2d")}));
        return project ? project->scenes[0] : nullptr;
    }
    // The page with one track on node 2, shown.
    TimelineComponent* Track(const char* channel, Value keys, int target = 2) {
        // The nesting is target id, then channel name, then key list. A page that fails to open
        // gives null, which callers must assert on before using the result.
        Scene* page = Page(T({{"timeline", T({{target, T({{channel, keys}})}})}}));
        if (!page) return nullptr;
        Show(page);
        return Timeline();
    }
    // The component sits on the entity of node 1, the holder, and not on the nodes it animates.
    TimelineComponent* Timeline() {
        Node* holder = N(1);
        return holder ? holder->entity()->GetBehaviour<TimelineComponent>() : nullptr;
    }
    // The node is dereferenced without a check, so the id must be one on the open page.
    engine::Transform& Tr(int id) { return N(id)->entity()->transform(); }
    // One step of the tween clock. A step shows the progress reached so far, then advances: the
    // first step after a start shows the start.
    static void Tick(float seconds) { Tween::Step(seconds, seconds); }

    TablePtr record;
};

// SetTime is called directly here, without playback, so the cases cover only segment search,
// easing and unit conversion.
TEST_F(TimelineComponentTest, KeysGiveTheirValuesAtTheirTimes) {
    struct Case {
        const char* name;
        const char* channel;
        Value keys;
        std::vector<std::pair<float, float>> timeAndValue;  // SetTime(t) leaves the channel at v
    };
    // A segment uses the ease of its first key. With keys at 0, 1 and 3 s worth 0, 10 and 0, time
    // 2 is halfway through the second segment and gives 5. Quadratic easing at 0.5 gives 0.25, and
    // 0.25 of 4 is 1. Rotation values are radians and come back as signed degrees: half of -1
    // radian is about -28.65, not 331.35. Some time lists run backwards, so the search must also
    // work after a rewind.
    const Case cases[] = {
        {"linear halfway and past the end", "position.x",
         L({Key("Power0.easeNone", 0, 0), Key("Power0.easeNone", 2, 10)}),
         {{1, 5}, {3, 10}, {0, 0}}},
        {"None holds until the next key", "position.x",
         L({Key("None", 0, 0), Key("None", 2, 10)}),
         {{1.9f, 0}, {2, 10}}},
        {"an unknown ease is linear", "position.x",
         L({Key("Wobble.easeSideways", 0, 0), Key("None", 2, 10)}),
         {{0.5f, 2.5f}}},
        {"a key without an ease is linear", "position.x", L({L({}), Key("None", 2, 10)}), {{1, 5}}},
        {"quadratic in", "position.y", L({Key("Power1.easeIn", 0, 0), Key("None", 1, 4)}), {{0.5f, 1}}},
        {"three keys find their segment", "position.y",
         L({Key("Power0.easeNone", 0, 0), Key("Power0.easeNone", 1, 10), Key("None", 3, 0)}),
         {{0.5f, 5}, {2, 5}, {0.25f, 2.5f}, {2.5f, 2.5f}}},
        {"times and values may be single precision", "position.y",
         L({Key("None", F(0.5f), F(1.5f)), Key("None", F(1.5f), F(-2.5f))}), {{1.5f, -2.5f}}},
        {"a rotation key is in radians", "rotation.z", L({Key("None", 0, F(3.1415927f))}), {{0, 180}}},
        // The engine's own angles: a positive key turns the same way on every axis.
        {"rotation.x turns about x the way its sign says", "rotation.x",
         L({Key("Power0.easeNone", 0, 0), Key("None", 1, F(1.0f))}), {{0.5f, 28.64789f}, {1, 57.29578f}}},
        {"rotation.y turns about y the way its sign says", "rotation.y",
         L({Key("Power0.easeNone", 0, 0), Key("None", 1, F(-1.0f))}), {{0.5f, -28.64789f}, {1, -57.29578f}}},
        {"scale", "scale.x", L({Key("Power0.easeNone", 0, 1), Key("None", 1, 3)}), {{0.5f, 2}}},
    };
    for (const Case& c : cases) {
        Fresh();
        TimelineComponent* t = Track(c.channel, c.keys);
        ASSERT_TRUE(t) << c.name;
        for (const auto& [time, expected] : c.timeAndValue) {
            t->SetTime(time);
            // A std::string makes the comparisons below compare text; two const char pointers
            // would compare addresses.
            const std::string channel = c.channel;
            float got = 0;
            if (channel == "position.x") got = Tr(2).localPosition().x;
            if (channel == "position.y") got = Tr(2).localPosition().y;
            if (channel == "rotation.x") got = Tr(2).localEulerAngles().x;
            if (channel == "rotation.y") got = Tr(2).localEulerAngles().y;
            if (channel == "rotation.z") got = Tr(2).localEulerAngles().z;
            if (channel == "scale.x") got = Tr(2).localScale().x;
            EXPECT_NEAR(got, expected, 1e-3f) << c.name << " at " << time;
        }
    }
}

TEST_F(TimelineComponentTest, ATrackStepKeepsATurnGivenToTheTransform) {
    // A spin action (or a tap) turned the node; a position track must not undo that.
    TimelineComponent* t = Track("position.x", L({Key("Power0.easeNone", 0, 0), Key("None", 2, 10)}));
    ASSERT_TRUE(t);
    // The turn is given after the page is shown and before the track is applied, so the step has
    // to keep the current angles and not those from the record. Three different values would also
    // expose swapped axes.
    Tr(2).SetLocalEulerAngles({10, 20, 30});
    t->SetTime(1);
    EXPECT_NEAR(Tr(2).localPosition().x, 5, 1e-3f);
    const engine::Vector3 angles = Tr(2).localEulerAngles();
    EXPECT_NEAR(angles.x, 10, 1e-3f);
    EXPECT_NEAR(angles.y, 20, 1e-3f);
    EXPECT_NEAR(angles.z, 30, 1e-3f);

    // A rotation track on one axis leaves the other two as they were.
    Fresh();
    t = Track("rotation.z", L({Key("Power0.easeNone", 0, 0), Key("None", 1, F(1.0f))}));
    ASSERT_TRUE(t);
    Tr(2).SetLocalEulerAngles({15, 0, 0});
    t->SetTime(1);
    EXPECT_NEAR(Tr(2).localEulerAngles().x, 15, 1e-3f);
    EXPECT_NEAR(Tr(2).localEulerAngles().z, 57.29578f, 1e-3f);
}

// Back and Elastic curves leave the range 0 to 1 on their way, which would carry x below 0 or
// above 10. The written value has to stay between the two key values.
TEST_F(TimelineComponentTest, OvershootingEasesStopAtTheKeyValues) {
    for (const char* ease : {"Back.easeOut", "Elastic.easeOut", "Back.easeIn", "Elastic.easeInOut"}) {
        Fresh();
        TimelineComponent* t = Track("position.x", L({Key(ease, 0, 0), Key("None", 1, 10)}));
        ASSERT_TRUE(t);
        // 1/32 is exact in binary, so the sum reaches exactly 1.0 and the last pass lands on the
        // final key.
        for (float time = 0; time <= 1.0f; time += 1.0f / 32) {
            t->SetTime(time);
            EXPECT_LE(Tr(2).localPosition().x, 10.0f) << ease << " at " << time;
            EXPECT_GE(Tr(2).localPosition().x, 0.0f) << ease << " at " << time;
        }
    }
}

TEST_F(TimelineComponentTest, BeforeTheFirstKeyTheNodeIsLeftAlone) {
    TimelineComponent* t = Track("position.x", L({Key("None", F(0.5f), 1), Key("None", 2, 10)}));
    ASSERT_TRUE(t);
    t->SetTime(0.2f);
    EXPECT_FLOAT_EQ(Tr(2).localPosition().x, 7);
    // Applying the last key sets x to 10. Going back before the first key then writes nothing, so
    // x keeps 10 and returns neither to the record's 7 nor to the first key's 1.
    t->SetTime(2);
    t->SetTime(0.2f);  // going back restarts the search from the first key
    EXPECT_FLOAT_EQ(Tr(2).localPosition().x, 10) << "untouched since the last key applied";
    // A key counts as reached at exactly its own time.
    t->SetTime(0.5f);
    EXPECT_FLOAT_EQ(Tr(2).localPosition().x, 1);
}

TEST_F(TimelineComponentTest, OpacityKeysSetTheNodesOpacity) {
    TimelineComponent* t = Track("_opacity", L({Key("Power0.easeNone", 0, 1), Key("None", 1, 0)}), 3);
    ASSERT_TRUE(t);
    t->SetTime(0.5f);
    EXPECT_FLOAT_EQ(N(3)->Opacity(), 0.5f);
    // Half of 255 is 127.5 and the byte is cut to 127, so the opacity has reached the vertex
    // colours and not just the node.
    EXPECT_EQ(Mesh(3)->mesh->colors32()[0].a, 127);
}

// Three channels on two nodes share one clock. The total time is the latest key of any track, 2 s
// here, although the y track ends at 1 s.
TEST_F(TimelineComponentTest, PlayingOnASteppedClockGivesTheKeysAtTheirTimesThenRestoresThePose) {
    Scene* page = Page(T({{"timeline", T({{2, T({{"position.x", L({Key("Power0.easeNone", 0, 0), Key("None", 2, 10)})},
                                                  {"position.y", L({Key("Power0.easeNone", 0, 0), Key("None", 1, 4)})}})},
                                           {3, T({{"_opacity", L({Key("Power0.easeNone", 0, 1), Key("None", 2, 0)})}})}})}}));
    ASSERT_TRUE(page);
    Show(page);
    TimelineComponent* t = Timeline();
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->TotalTime(), 2);
    // Moved after the page is shown, so the pose to come back to is (7, 1, 0) and not the record's
    // (7, 0, 0).
    Tr(2).SetLocalPosition({7, 1, 0});
    int completions = 0;
    t->Play(0, [&] { ++completions; });
    EXPECT_TRUE(t->IsPlaying());
    struct Step {
        float x, y, opacity;
    };
    // The four ticks show 0, 0.5, 1 and 1.5 s. At 0.5 s x is a quarter of 10, y is half of 4 and
    // opacity has lost a quarter. From 1 s on y holds its last key's 4.
    const Step steps[] = {{0, 0, 1}, {2.5f, 2, 0.75f}, {5, 4, 0.5f}, {7.5f, 4, 0.25f}};
    for (const Step& s : steps) {
        Tick(0.5f);
        EXPECT_NEAR(Tr(2).localPosition().x, s.x, 1e-3f);
        EXPECT_NEAR(Tr(2).localPosition().y, s.y, 1e-3f);
        EXPECT_NEAR(N(3)->Opacity(), s.opacity, 1e-3f);
    }
    // The fifth tick reaches 2 s. Completion and the return to the starting pose happen within
    // that tick, so x is never seen at 10 here.
    Tick(0.5f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_EQ(Tr(2).localPosition(), engine::Vector3(7, 1, 0)) << "back to the pose it had when play began";
    EXPECT_FLOAT_EQ(N(3)->Opacity(), 1);
    // A further tick must not call the completion again.
    Tick(0.5f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TimelineComponentTest, PauseResumeAndStop) {
    TimelineComponent* t = Track("position.x", L({Key("Power0.easeNone", 0, 0), Key("None", 2, 10)}));
    ASSERT_TRUE(t);
    bool done = false;
    t->Play(0, [&] { done = true; });
    // These two ticks show 0 and 0.5 s. The second one advances the clock after showing, but the
    // component's time is the one last shown, so pausing keeps 0.5.
    Tick(0.5f);
    Tick(0.5f);
    t->Pause();
    EXPECT_FALSE(t->IsPlaying());
    Tick(0.5f);
    EXPECT_FLOAT_EQ(t->CurrentTime(), 0.5f) << "paused keeps its time";
    EXPECT_NEAR(Tr(2).localPosition().x, 2.5f, 1e-3f);
    // Resume takes its own completion callback. Both callbacks set the same flag, so the check at
    // the end catches either of them. The first tick after resuming shows 0.5 s again and the
    // second shows 1 s, where x is 5.
    t->Resume([&] { done = true; });
    Tick(0.5f);
    Tick(0.5f);
    EXPECT_NEAR(Tr(2).localPosition().x, 5, 1e-3f);
    t->Stop();
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_FLOAT_EQ(t->CurrentTime(), 0);
    EXPECT_NEAR(Tr(2).localPosition().x, 5, 1e-3f) << "stop does not restore";
    // Six ticks cover 3 s, longer than the whole timeline, so a playback that was still alive
    // would have completed by now.
    for (int i = 0; i < 6; ++i) Tick(0.5f);
    EXPECT_FALSE(done) << "a stopped playback never completes";
}

// One start lies before 0 and one after the 2 s end. Both play from 0, so the second tick shows
// 0.5 s and x is a quarter of 10.
TEST_F(TimelineComponentTest, PlayOutsideTheTimelineStartsAtZero) {
    for (float start : {-1.0f, 3.0f}) {
        Fresh();
        TimelineComponent* t = Track("position.x", L({Key("Power0.easeNone", 0, 0), Key("None", 2, 10)}));
        ASSERT_TRUE(t);
        t->Play(start);
        Tick(0.5f);
        Tick(0.5f);
        EXPECT_NEAR(Tr(2).localPosition().x, 2.5f, 1e-3f) << start;
    }
}

TEST_F(TimelineComponentTest, ACompletionThatPlaysAgainLoops) {
    TimelineComponent* t = Track("position.x", L({Key("Power0.easeNone", 0, 0), Key("None", 1, 10)}));
    ASSERT_TRUE(t);
    int rounds = 0;
    // The callback captures itself by reference and passes itself on, so it must live until the
    // last round is over. Play is called from inside the completion, so the component has to
    // accept a new start while it is still reporting the end of the old one.
    std::function<void()> again = [&] {
        if (++rounds < 3) t->Play(0, again);
    };
    t->Play(0, again);
    // A round of 1 s takes three ticks, showing 0, 0.5 and 1, so three rounds fit in nine and
    // twelve leave room for an unwanted fourth.
    for (int i = 0; i < 12; ++i) Tick(0.5f);
    EXPECT_EQ(rounds, 3);
    EXPECT_FALSE(t->IsPlaying());
}

TEST_F(TimelineComponentTest, DisablingStopsPlayback) {
    TimelineComponent* t = Track("position.x", L({Key("Power0.easeNone", 0, 0), Key("None", 2, 10)}));
    ASSERT_TRUE(t);
    t->Play(0);
    Tick(0.5f);
    // Deactivating the holder's entity is enough to end playback; no method of the component is
    // called.
    N(1)->entity()->SetActive(false);
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_FLOAT_EQ(t->CurrentTime(), 0);
}

// The page is opened but not shown, so the tracks must already be built by then. The table loses
// its key list while the component still reports data, which means the record cannot be used to
// build the tracks a second time.
TEST_F(TimelineComponentTest, TheRecordDropsItsTracksAfterBuilding) {
    ASSERT_TRUE(Page(T({{"timeline", T({{2, T({{"position.x", L({Key("None", 0, 1)})}})}})}})));
    EXPECT_FALSE(record->Contains("timeline"));
    ASSERT_TRUE(Timeline());
    EXPECT_TRUE(Timeline()->HasData());
    EXPECT_FALSE(Timeline()->IsSWF());
}

// Bad input costs only the part it is in: the page still opens and the component still exists. A
// wrong type for the track table, a key list or a key is logged, while a bad target id, an empty
// list or an unknown channel passes silently.
TEST_F(TimelineComponentTest, MalformedTracksAreSkippedOrCountAsZero) {
    struct Case {
        const char* name;
        Value timeline;
        size_t tracks;
        float totalTime;
        bool logged;
        float x;  // node 2's x after SetTime(1), from 7
    };
    // A skipped key leaves its neighbours in place: after the stray 3, the key at 2 s remains, so
    // the total is 2 and x is still 7 at 1 s. A time given as text becomes 0, so that key applies
    // at once and x is 1. The short key still counts towards the total time of 4.
    const Case cases[] = {
        {"tracks that are not a table", Value("lots"), 0, 0, true, 7},
        {"a target key that is not an id", T({{"two", T({{"position.x", L({Key("None", 1, 1)})}})}}), 0, 0, false, 7},
        {"channels that are not a table", T({{2, L({})}}), 0, 0, false, 7},
        {"a key list that is not a list", T({{2, T({{"position.x", Value(5)}})}}), 0, 0, true, 7},
        {"an empty key list", T({{2, T({{"position.x", L({})}})}}), 0, 0, false, 7},
        {"a key that is not a list", T({{2, T({{"position.x", L({Value(3), Key("None", 2, 1)})}})}}), 1, 2, true, 7},
        {"a time that is text counts as 0", T({{2, T({{"position.x", L({Key("None", "soon", 1)})}})}}), 1, 0, false, 1},
        {"a short key", T({{2, T({{"position.x", L({L({"None", 4})})}})}}), 1, 4, false, 7},
        {"an unknown channel is a track that changes nothing", T({{2, T({{"colour.r", L({Key("None", 1, 1)})}})}}), 1, 1, false, 7},
    };
    for (const Case& c : cases) {
        Fresh();
        // Cleared for each case, so a message from an earlier one cannot satisfy the check below.
        log.Clear();
        Scene* page = Page(T({{"timeline", c.timeline}}));
        ASSERT_TRUE(page) << c.name;
        Show(page);
        TimelineComponent* t = Timeline();
        ASSERT_TRUE(t) << c.name;
        EXPECT_EQ(t->timelines.size(), c.tracks) << c.name;
        EXPECT_FLOAT_EQ(t->TotalTime(), c.totalTime) << c.name;
        EXPECT_EQ(log.Contains("Timeline of node 1"), c.logged) << c.name;
        t->SetTime(1);
        EXPECT_FLOAT_EQ(Tr(2).localPosition().x, c.x) << c.name;
    }
}

TEST_F(TimelineComponentTest, TracksFindTheirNodesAtEachReset) {
    // Node 40 does not exist: the track waits.
    Scene* page = Page(T({{"timeline", T({{40, T({{"position.x", L({Key("None", 0, 3)})}})},
                                          {5, T({{"position.z", L({Key("None", 0, 3)})}})}})}}),
                       {CameraNode(5)});
    ASSERT_TRUE(page);
    Show(page);
    TimelineComponent* t = Timeline();
    ASSERT_TRUE(t);
    // Read after the page is shown and before the track is applied. The key would put z at 3, so
    // an unchanged value shows that the depth channel was ignored for this camera.
    const float cameraZ = Tr(5).localPosition().z;
    t->SetTime(0);
    EXPECT_FLOAT_EQ(Tr(5).localPosition().z, cameraZ) << "a flat page's camera keeps its distance";
    ASSERT_EQ(t->timelines.size(), 2u);
    // The track on node 40 is kept with an empty target instead of being dropped, and SetTime has
    // to pass over it.
    EXPECT_FALSE(t->timelines[0].target);
}

// The same depth track on the same camera node takes effect here; only the scene type differs from
// the flat page above.
TEST_F(TimelineComponentTest, ADepthTrackMovesTheCameraOfA3DScene) {
    Scene* page = Page(T({{"timeline", T({{5, T({{"position.z", L({Key("None", 0, 3)})}})}})}}), {CameraNode(5)}, "scene3d");
    ASSERT_TRUE(page);
    Show(page);
    Timeline()->SetTime(0);
    EXPECT_FLOAT_EQ(Tr(5).localPosition().z, 3);
}

TEST_F(TimelineComponentTest, EveryEaseNameHasItsFunction) {
    struct Case {
        const char* name;
        TimelineComponent::EaseFunction ease;
    };
    // Names are matched with their case, so the lower-case spelling falls back to linear. The
    // pointers are the tween library's own curves, so the limit on overshooting has to be applied
    // outside them.
    const Case cases[] = {
        {"Power0.easeNone", &Tween::Ease::linear},    {"Power1.easeInOut", &Tween::Ease::easeInOutQuad},
        {"Power2.easeOut", &Tween::Ease::easeOutCubic}, {"Power3.easeIn", &Tween::Ease::easeInQuart},
        {"Power4.easeOut", &Tween::Ease::easeOutQuint}, {"Sine.easeInOut", &Tween::Ease::easeInOutSine},
        {"Expo.easeIn", &Tween::Ease::easeInExpo},      {"Circ.easeOut", &Tween::Ease::easeOutCirc},
        {"Back.easeInOut", &Tween::Ease::easeInOutBack}, {"Elastic.easeIn", &Tween::Ease::easeInElastic},
        {"Bounce.easeOut", &Tween::Ease::easeOutBounce}, {"power1.easein", &Tween::Ease::linear},
        {"", &Tween::Ease::linear},
    };
    for (const Case& c : cases) EXPECT_EQ(TimelineComponent::GetEasyFunction(c.name), c.ease) << c.name;
    // None returns 0 right up to the next key, and a progress of 0 leaves the channel at the
    // earlier key's value.
    EXPECT_EQ(TimelineComponent::GetEasyFunction("None")(0.9f), 0.0f);
}

// --- Frame animations ---

// A frame table of the animation record.
Value Fr(std::initializer_list<std::pair<Value, Value>> entries) { return T(entries); }

// Parses a record directly, with no page or component. Positions and pivots are divided by 50: a
// pivot of 100 becomes 2 and a translation of 50 becomes 1.
TEST_F(TimelineComponentTest, FrameAnimationRecordsParseWithARunningState) {
    Value anim = T({{"frames", 3},
                    {"frameRate", F(12)},
                    {"maxDepth", 2},
                    {"characters", L({T({{"id", 7},
                                         {"pivotX", 100},
                                         {"pivotY", F(25)},
                                         {"timelines", L({L({Fr({{"translateX", 50}, {"depth", 3}}),
                                                             Fr({{"clipDepth", 1}, {"translateY", 100}}),
                                                             Fr({{"depth", F(-1.7f)}, {"colorMulti", Value(DataColor32{255, 0, 0, 128})}})}),
                                                          L({Value(), Fr({{"scaleX", "big"}})})})}}),
                                      T({{"id", 7}, {"timelines", L({L({})})}}),
                                      Value("not a character")})}});
    auto swf = TimelineComponent::SwfData::Parse(*anim.AsTable());
    ASSERT_TRUE(swf);
    EXPECT_EQ(swf->framesCount, 3);
    // -1 means that no frame has been shown yet, which differs from frame 0.
    EXPECT_EQ(swf->currentFrame, -1);
    EXPECT_EQ(swf->minDepth, -1);
    // The record says 2, but an entry at depth 3 widens the range, just as the entry at -1 lowers
    // the minimum.
    EXPECT_EQ(swf->maxDepth, 3);
    // The text in the character list is skipped, while the character with an empty timeline is
    // kept and still yields a timeline of its own.
    ASSERT_EQ(swf->characters.size(), 2u);
    EXPECT_FLOAT_EQ(swf->characters[0].pivotX, 2);
    EXPECT_FLOAT_EQ(swf->characters[0].pivotY, 0.5f);
    ASSERT_EQ(swf->timelines.size(), 3u);
    EXPECT_EQ(swf->timelines[0].name, "7");
    EXPECT_EQ(swf->timelines[1].name, "7_1");
    EXPECT_EQ(swf->timelines[2].name, "7_2") << "counted across characters of the same id";

    // An entry lists only what changes. The third one gets x 1 from the first and y 100 / 50 = 2
    // from the clipping entry, although that entry is itself hidden. Hidden entries keep an empty
    // slot, so an index in this list stays equal to the frame number.
    const auto& frames = swf->timelines[0].frames;
    ASSERT_EQ(frames.size(), 3u);
    ASSERT_TRUE(frames[0]);
    EXPECT_FLOAT_EQ(frames[0]->translateX, 1);
    EXPECT_EQ(frames[0]->depth, 3);
    EXPECT_FALSE(frames[1]) << "a clipping layer is not shown";
    ASSERT_TRUE(frames[2]);
    EXPECT_FLOAT_EQ(frames[2]->translateX, 1) << "values carry from entry to entry";
    EXPECT_FLOAT_EQ(frames[2]->translateY, 2) << "the clipping entry's values carry too";
    EXPECT_EQ(frames[2]->depth, -1) << "a fractional depth is truncated toward zero";
    EXPECT_EQ(frames[2]->color, engine::Color32(255, 0, 0, 128));

    // A blank entry is an empty slot too. A value of the wrong type replaces the default scale of
    // 1 with 0, while the scale that is not mentioned stays at 1.
    const auto& second = swf->timelines[1].frames;
    ASSERT_EQ(second.size(), 2u);
    EXPECT_FALSE(second[0]);
    ASSERT_TRUE(second[1]);
    EXPECT_FLOAT_EQ(second[1]->scaleX, 0) << "a number of another type counts as 0";
    EXPECT_FLOAT_EQ(second[1]->scaleY, 1);
}

// Swaps the keyed tracks for a frame animation of four frames. Its two timelines have three and
// two entries, so the last frame lies past the end of both.
class FrameAnimationTest : public TimelineComponentTest {
protected:
    // The holder's animation record "anim" is in memory before the book opens; its meshes are the
    // nodes "7" (id 10) and "7_1" (id 11) under the holder.
    void SetUp() override {
        TimelineComponentTest::SetUp();
        auto resource = std::make_shared<ViziVuzuza::AssetsManager::Resource>();
        resource->key = "anim";
        resource->type = ViziVuzuza::AssetsManager::Type::Binary;
        resource->objectData = T({{"frames", 4},
                                  {"frameRate", F(2)},
                                  {"maxDepth", 1},
                                  {"characters", L({T({{"id", 7},
                                                       {"timelines", L({L({Fr({{"translateX", 50}, {"depth", 3}}),
                                                                           Fr({{"translateX", 100}}), Value()}),
                                                                        L({Value(), Fr({{"translateY", 50}})})})}})})}});
        // Marked as loaded before the book opens, so the component can take the record from memory
        // without a load step.
        resource->loaded = true;
        resource->referenceCount = 1;
        stub->assets->resources["anim"] = resource;
        auto mesh = [] { return T({{"mesh", T({{"width", 1.0f}, {"height", 1.0f}})}}); };
        Value seven = NodeRec(10, mesh());
        // Timelines find their meshes by node name, not by node id: the character id alone for the
        // first timeline, then the id with a running number.
        seven.AsTable()->Set("name", "7");
        Value sevenOne = NodeRec(11, mesh());
        sevenOne.AsTable()->Set("name", "7_1");
        // The record holds the key of the resource here, in place of a track table.
        Scene* page = Page(T({{"swf", "anim"}}), {seven, sevenOne});
        ASSERT_TRUE(page);
        Show(page);
        t = Timeline();
        ASSERT_TRUE(t);
    }
    TimelineComponent* t = nullptr;
};

TEST_F(FrameAnimationTest, FramesShowAndPlaceTheirMeshes) {
    ASSERT_TRUE(t->IsSWF());
    EXPECT_EQ(t->FramesCount(), 4);
    // Four frames at 2 frames per second last 2 s.
    EXPECT_FLOAT_EQ(t->TotalTime(), 2);
    struct Step {
        int frame;
        int shown;
        bool sevenShown, sevenOneShown;
        float sevenX, sevenOneY;
    };
    // The rows depend on their order, because hiding a mesh leaves its position alone. Frame 2
    // hides both meshes, yet x stays 2 and y stays 1. Frame numbers are clamped to 0..3, so 9
    // shows 3 and -4 shows 0. Back in frame 0 the first mesh returns to x 1, while the second has
    // no entry there and keeps y 1.
    const Step steps[] = {
        {0, 0, true, false, 1, 0},
        {1, 1, true, true, 2, 1},
        {2, 2, false, false, 2, 1},
        {3, 3, false, false, 2, 1} /* past both timelines' entries */,
        {9, 3, false, false, 2, 1},
        {-4, 0, true, false, 1, 1},
    };
    for (const Step& s : steps) {
        t->SetFrame(s.frame);
        EXPECT_EQ(t->CurrentFrame(), s.shown) << s.frame;
        EXPECT_EQ(Mesh(10)->Visible(), s.sevenShown) << s.frame;
        EXPECT_EQ(Mesh(11)->Visible(), s.sevenOneShown) << s.frame;
        EXPECT_FLOAT_EQ(Tr(10).localPosition().x, s.sevenX) << s.frame;
        EXPECT_FLOAT_EQ(Tr(11).localPosition().y, s.sevenOneY) << s.frame;
    }
}

TEST_F(FrameAnimationTest, DepthsStackAboveTheParent) {
    t->SetFrame(0);
    ASSERT_EQ(t->swfData->minDepth, 0) << "widened from the record's 1 by the second timeline's depth 0";
    // Depth 3 lands 4 above the parent's index. The extra 1 keeps even the lowest depth, 0, in
    // front of the parent.
    EXPECT_EQ(Mesh(10)->hierarchyIndexOverride, Mesh(10)->hieraryIndexParent + 3 + 1);
    EXPECT_EQ(Mesh(11)->hierarchyIndexOverride, -1) << "not shown in frame 0";
    t->SetFrame(1);
    EXPECT_EQ(Mesh(11)->hierarchyIndexOverride, Mesh(11)->hieraryIndexParent + 0 + 1);
}

// At 2 frames per second a half-second tick is one frame, and the first tick shows frame 0. Unlike
// a keyed track, which stays where it was stopped, a frame animation goes back to its first frame.
TEST_F(FrameAnimationTest, PlayingStepsThroughTheFramesAndStopShowsTheFirst) {
    t->Play(0);
    Tick(0.5f);
    Tick(0.5f);
    EXPECT_EQ(t->CurrentFrame(), 1);
    Tick(0.5f);
    EXPECT_EQ(t->CurrentFrame(), 2);
    t->Stop();
    EXPECT_EQ(t->CurrentFrame(), 0);
    EXPECT_TRUE(Mesh(10)->Visible());
}

TEST_F(FrameAnimationTest, AMissingRecordClearsTheAnimation) {
    // Releasing the resource is enough for the component to lose its animation. With no keyed
    // tracks either, it then reports no data at all, and SetFrame has to do nothing.
    stub->Release("anim");
    EXPECT_FALSE(t->IsSWF());
    EXPECT_FALSE(t->HasData());
    t->SetFrame(1);  // nothing to show, nothing to fail
}

}  // namespace
